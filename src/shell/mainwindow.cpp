/*
 * Fills the title and the status bar once, from the global state given at construction. The labels
 * keep finished strings and no link to that state, so a later change of operator or company does
 * not show in them.
 */
#include "mainwindow.h"

#include "app/appinfo.h"
#include "app/globals.h"

#include <QLabel>
#include <QStatusBar>

MainWindow::MainWindow(const GlobalState &g, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(titleFor(g));
    auto *page = new QLabel(QStringLiteral("软件首页"), this);
    page->setAlignment(Qt::AlignCenter);
    setCentralWidget(page);
    statusBar()->addWidget(new QLabel(QStringLiteral("当前帐套：") + g.sDBName, this));
    statusBar()->addWidget(new QLabel(QStringLiteral("操作员：[") + g.sUserCode + u']' + g.sUserName, this));
    statusBar()->addWidget(new QLabel(QString(), this));
    statusBar()->addWidget(new QLabel(QString(), this));
    statusBar()->addWidget(new QLabel(QStringLiteral("程序版本：") + AppInfo::version(), this));
    // Only local mode shows 单机版; server and cloud mode both show 网络版.
    statusBar()->addWidget(new QLabel(g.DBType == DbModeLocal ? QStringLiteral("单机版") : QStringLiteral("网络版"), this));
    resize(1024, 700);
}

QString MainWindow::titleFor(const GlobalState &g)
{
    return AppInfo::title() + QStringLiteral(" ") + AppInfo::shortVersion() + QStringLiteral(" - 【") + g.CompanyName
           + QStringLiteral("】");
}
