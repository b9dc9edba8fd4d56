#pragma once

#include "session/outcome.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

// The message boxes every message of the program is shown in: a borderless modal window with
// its own title bar (caption and "X"), the message, and the buttons "是" and "否". Enter
// presses "是"; "否", the "X" and Esc answer no. The box is at least 399 × 187 pixels and
// grows with the message; it can be dragged by its title bar and beeps when it opens.
//
// A message that reports a lost server connection ("Error reading data from the connection")
// becomes the reconnect prompt: its first button "重新连接" re-opens the connection.
class MessageBox : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(MessageBox)

public:
    // DangerQuestion: a question whose "是" destroys or replaces data; "否" is its default
    // button and Enter answers no.
    enum class Kind { Info, Error, Question, Plain, DangerQuestion };

    MessageBox(Kind kind, const QString &message, const QString &caption, QWidget *parent = nullptr);

    QString messageText() const;
    QString captionText() const;
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }
    // The button Enter presses.
    QPushButton *defaultButton() const;
    bool isReconnectPrompt() const { return m_reconnect; }

    static const QString &lostConnectionText();   // "Error reading data from the connection"
    static const QString &reconnectPrompt();      // "连接到服务器已断开，点击【重新连接】按钮后再重试。"

    // What "重新连接" does (the data module's reconnect). Without a handler the button only
    // closes the box.
    static void setReconnectHandler(std::function<void()> handler);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onYes();

    QLabel *m_caption;
    QLabel *m_message;
    QPushButton *m_close;
    QPushButton *m_yes;
    QPushButton *m_no;
    QWidget *m_titleBar;
    bool m_reconnect = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// Information and warnings: one button "关闭".
void ShowInfo(const QString &message, const QString &caption = QStringLiteral("友情提示"));
// Errors: as ShowInfo, with a red title bar.
void ShowError(const QString &message, const QString &caption = QStringLiteral("错误提示"));
// "是" and "否"; true for "是".
bool AskYesNo(const QString &message, const QString &caption = QStringLiteral("系统询问"));
// A question whose "是" destroys or replaces data: "否" is the default; true for "是".
bool AskYesNoDefaultNo(const QString &message, const QString &caption = QStringLiteral("系统询问"));
// Both buttons, the answer ignored.
void ShowPlain(const QString &message, const QString &caption = QStringLiteral("友情提示"));
// Shows how a core service's action ended, in the box it names; returns whether it was done.
bool ShowOutcome(const Outcome &outcome);
