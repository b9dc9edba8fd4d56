#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// The small always-on-top window shown during long steps: caption "下载数据" and a centred
// text, "正在处理，请稍后......" unless another is given. Showing it again changes its text.
class WaitWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(WaitWindow)

public:
    static void begin(const QString &text = {});
    static void end();
    // The window while it is shown, else nullptr.
    static WaitWindow *current();

    QString text() const;
    static QString defaultText();

    // Runs `work` (core work that needs no window: reading a file, a long query) on a thread
    // of its own while this window shows `text` and the program keeps painting; the user's
    // keys and clicks wait until it ends. An exception of the work is thrown here.
    static void runWhileWaiting(const std::function<void()> &work, const QString &text = {});

private:
    WaitWindow();
    void setText(const QString &text);

    QLabel *m_caption;
    QLabel *m_text;
};
