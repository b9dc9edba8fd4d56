#pragma once

#include <QString>
#include <QWidget>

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

private:
    WaitWindow();
    void setText(const QString &text);

    QLabel *m_caption;
    QLabel *m_text;
};
