/*
 * Shows at most one small status window, created by begin, updated by further calls and deleted by
 * a single end, however often begin was called. runWhileWaiting puts the work on a second thread
 * and runs a local event loop, so the window keeps painting; it returns, or throws what the work
 * threw, once that thread is done.
 */
#include "common/waitwindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

namespace {
WaitWindow *instance = nullptr;
}

WaitWindow::WaitWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_caption(new QLabel(QStringLiteral("下载数据"), this)), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("WaitWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_caption->setAutoFillBackground(true);
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::Window, QColor(0x2B, 0x57, 0x9A));
    pal.setColor(QPalette::WindowText, QColor(0xF8, 0xF8, 0xF8));
    m_caption->setPalette(pal);
    m_caption->setContentsMargins(8, 4, 8, 4);
    m_text->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_caption);
    layout->addWidget(m_text, 1);
    setStyleSheet(QStringLiteral("#WaitWindow { border: 1px solid #6a6a6a; background: white; }"));
    setFixedSize(320, 96);
}

QString WaitWindow::defaultText()
{
    return QStringLiteral("正在处理，请稍后......");
}

void WaitWindow::setText(const QString &text)
{
    m_text->setText(text.isEmpty() ? defaultText() : text);
}

QString WaitWindow::text() const
{
    return m_text->text();
}

void WaitWindow::begin(const QString &text)
{
    if (!instance) {
        instance = new WaitWindow;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            instance->move(screen->availableGeometry().center() - instance->rect().center());
    }
    instance->setText(text);
    instance->show();
    instance->raise();
    instance->repaint();   // the work that follows blocks the event loop: paint now
}

void WaitWindow::end()
{
    // Deleting null does nothing, so end() may be called with no window shown, as the message
    // boxes do.
    delete instance;
    instance = nullptr;
}

WaitWindow *WaitWindow::current()
{
    return instance;
}

void WaitWindow::runWhileWaiting(const std::function<void()> &work, const QString &text)
{
    std::exception_ptr failure;
    QThread *worker = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    begin(text);
    QEventLoop loop;
    // Connected before the start, so the end of a short job is not missed: the quit is queued to
    // this thread and ends the loop even if the worker finishes between the check and exec().
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread must have stopped before it is deleted, and before failure is read or the
    // captured references go out of scope.
    worker->wait();
    delete worker;
    end();
    if (failure)
        std::rethrow_exception(failure);
}
