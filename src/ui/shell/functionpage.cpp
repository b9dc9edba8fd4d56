/*
 * Builds the base page, which carries its menu name and caption, and a placeholder page that shows
 * one centred sentence in place of a function.
 */
#include "shell/functionpage.h"

#include "common/windowbase.h"

#include <QLabel>
#include <QVBoxLayout>

FunctionPage::FunctionPage(const QString &menuName, const QString &caption, QWidget *parent)
    : QWidget(parent), m_menuName(menuName), m_caption(caption)
{
    // The menu name doubles as the object name, so a page can be found by it.
    setObjectName(menuName);
    setWindowTitle(caption);
}

PendingPage::PendingPage(const QString &menuName, const QString &caption, QWidget *parent)
    : FunctionPage(menuName, caption, parent)
{
    auto *label = new QLabel(textFor(caption), this);
    label->setObjectName(QStringLiteral("lblPending"));
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    WindowBase::install(this);
}

QString PendingPage::textFor(const QString &caption)
{
    return QStringLiteral("“") + caption + QStringLiteral("”功能尚未提供，将在以后的版本中提供。");
}
