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
    // SaveQuestion: "保存", "不保存" and "取消" for changes not saved yet; "保存" is the default,
    // "取消", the "X" and Esc answer cancel.
    enum class Kind { Info, Error, Question, Plain, DangerQuestion, SaveQuestion };
    // The answer of a save question (the dialog's result code).
    enum Answer { Cancel = QDialog::Rejected, Save = QDialog::Accepted, Discard = 2 };

    MessageBox(Kind kind, const QString &message, const QString &caption, QWidget *parent = nullptr);

    QString messageText() const;
    QString captionText() const;
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }
    QPushButton *cancelButton() const { return m_cancel; }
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
    QPushButton *m_cancel;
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
// Changes not saved yet: "保存", "不保存" or "取消".
MessageBox::Answer AskSaveDiscardCancel(const QString &message, const QString &caption = QStringLiteral("系统询问"));
// Both buttons, the answer ignored.
void ShowPlain(const QString &message, const QString &caption = QStringLiteral("友情提示"));
// Shows how a core service's action ended, in the box it names; returns whether it was done.
bool ShowOutcome(const Outcome &outcome);
