/*
 * Builds one modal, frameless dialog whose buttons, default and colours follow its kind, and wraps
 * it in free functions that block until the user answers. They first close the wait window, then
 * run the box over the active window and turn its result code into a bool, or into an Answer for a
 * save question. A message containing the lost-connection text is swapped for the reconnect
 * prompt, whose first button runs a handler shared by all boxes.
 */
#include "common/messagebox.h"

#include "common/waitwindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Holds the one handler: the reference lets setReconnectHandler assign the same object that onYes
// calls. It is empty until set, which onYes tests before calling.
std::function<void()> &reconnectHandler()
{
    static std::function<void()> handler;
    return handler;
}

constexpr int MinWidth = 399;
constexpr int MinHeight = 187;
constexpr int TitleHeight = 32;
constexpr int FrameWidth = 1;
constexpr int BodyRightMargin = 12;

} // namespace

const QString &MessageBox::lostConnectionText()
{
    static const QString text = QStringLiteral("Error reading data from the connection");
    return text;
}

const QString &MessageBox::reconnectPrompt()
{
    static const QString text = QStringLiteral("连接到服务器已断开，点击【重新连接】按钮后再重试。");
    return text;
}

void MessageBox::setReconnectHandler(std::function<void()> handler)
{
    reconnectHandler() = std::move(handler);
}

MessageBox::MessageBox(Kind kind, const QString &message, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setObjectName(QStringLiteral("MessageBox"));
    // The text is searched anywhere in the message, so an error with a prefix, such as the one a
    // paged list puts before it, still becomes the prompt; the rest of the message is then not
    // shown.
    m_reconnect = message.contains(lostConnectionText());
    const QString text = m_reconnect ? reconnectPrompt() : message;

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setFixedHeight(TitleHeight);
    // A child widget fills itself with its palette's Window colour only with this on; without it
    // the bar colour set below would not show.
    m_titleBar->setAutoFillBackground(true);
    m_caption = new QLabel(caption, m_titleBar);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_close = new QPushButton(QStringLiteral("X"), m_titleBar);
    m_close->setObjectName(QStringLiteral("btnX"));
    m_close->setFlat(true);
    m_close->setFixedSize(28, 24);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(10, 0, 4, 0);
    titleLayout->addWidget(m_caption, 1);
    titleLayout->addWidget(m_close);

    const bool error = kind == Kind::Error;
    QPalette pal = m_titleBar->palette();
    const QColor bar = error ? QColor(0xC8, 0x1E, 0x1E) : QColor(0x2B, 0x57, 0x9A);
    const QColor ink(0xF8, 0xF8, 0xF8);
    pal.setColor(QPalette::Window, bar);
    pal.setColor(QPalette::WindowText, ink);
    pal.setColor(QPalette::ButtonText, ink);
    m_titleBar->setPalette(pal);
    m_caption->setPalette(pal);
    m_close->setPalette(pal);
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    m_caption->setFont(captionFont);

    m_message = new QLabel(text, this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(false);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_yes = new QPushButton(QStringLiteral("是"), this);
    m_yes->setObjectName(QStringLiteral("btnYes"));
    m_no = new QPushButton(QStringLiteral("否"), this);
    m_no->setObjectName(QStringLiteral("btnNo"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setVisible(kind == Kind::SaveQuestion);
    if (kind == Kind::SaveQuestion) {
        m_yes->setText(QStringLiteral("保存"));
        m_no->setText(QStringLiteral("不保存"));
    }
    for (QPushButton *b : {m_yes, m_no, m_cancel}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(88);
    }
    if (kind == Kind::DangerQuestion) {
        // The focus goes to "否" along with the default, so that Space as well as Enter answers no.
        m_no->setDefault(true);
        m_no->setFocus();
    } else {
        m_yes->setDefault(true);
    }

    auto *buttons = new QHBoxLayout;
    if (kind == Kind::Info || kind == Kind::Error) {
        m_no->hide();
        m_yes->setText(QStringLiteral("关闭"));
        buttons->addStretch(1);
        buttons->addWidget(m_yes);
        buttons->addSpacing(20 - BodyRightMargin - FrameWidth);   // 20 pixels from the right edge
    } else {
        buttons->addStretch(1);
        buttons->addWidget(m_yes);
        buttons->addSpacing(24);
        buttons->addWidget(m_no);
        if (kind == Kind::SaveQuestion) {
            buttons->addSpacing(24);
            buttons->addWidget(m_cancel);
        }
        buttons->addStretch(1);
    }
    // Comes after the labels set by kind, as the reconnect label must replace "关闭", "是" or "保存".
    if (m_reconnect)
        m_yes->setText(QStringLiteral("重新连接"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 12, BodyRightMargin, 12);
    body->addWidget(m_message, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    // The one-pixel margin leaves room for the border drawn by the style sheet, which the title
    // bar would otherwise cover.
    layout->setContentsMargins(FrameWidth, FrameWidth, FrameWidth, FrameWidth);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addLayout(body, 1);

    connect(m_yes, &QPushButton::clicked, this, &MessageBox::onYes);
    // Discard needs a result code of its own: reject() would return 0, the same as Cancel.
    if (kind == Kind::SaveQuestion)
        connect(m_no, &QPushButton::clicked, this, [this] { done(Discard); });
    else
        connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // width = message width + 120, height = message height + 100, never below 399 x 187
    const QRect textRect = QFontMetrics(m_message->font()).boundingRect(QRect(0, 0, 4000, 4000), Qt::AlignLeft, text);
    // A message 500 pixels wide and 60 high gives 620 x 187: 500 + 120, while 60 + 100 = 160 is
    // raised to the minimum.
    int w = qMax(MinWidth, textRect.width() + 120);
    int h = qMax(MinHeight, textRect.height() + 100);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        if (w > avail.width() - 40) {
            m_message->setWordWrap(true);
            w = avail.width() - 40;
        }
        h = qMin(h, avail.height() - 40);
    }
    setFixedSize(w, h);
    setStyleSheet(QStringLiteral("#MessageBox { border: 1px solid #6a6a6a; }"));
}

QString MessageBox::messageText() const
{
    return m_message->text();
}

QString MessageBox::captionText() const
{
    return m_caption->text();
}

// Closes the box before running the handler, so it is not on screen while the handler works.
// exec() returns to the caller only after the handler has finished, and the answer is yes with or
// without a handler.
void MessageBox::onYes()
{
    if (m_reconnect && reconnectHandler()) {
        accept();
        reconnectHandler()();
        return;
    }
    accept();
}

QPushButton *MessageBox::defaultButton() const
{
    return m_no->isDefault() ? m_no : m_yes;
}

// Return and Enter are taken here and not by QDialog. The yes branch goes through onYes, so the
// key runs the reconnect handler just as a click does.
void MessageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_no->isDefault())
            reject();
        else
            onYes();
        return;
    }
    QDialog::keyPressEvent(event);   // Esc rejects
}

void MessageBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_titleBar->geometry().contains(event->position().toPoint())) {
        m_dragging = true;
        // Keeps the distance from the window's corner to the pointer: pressed at (510, 305) on a
        // window at (500, 300) it is (10, 5), and a pointer later at (610, 405) puts the corner at
        // (600, 400).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void MessageBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        m_dragging = false;
    QDialog::mouseMoveEvent(event);
}

void MessageBox::showEvent(QShowEvent *event)
{
    QApplication::beep();
    QDialog::showEvent(event);
}

namespace {

// Folds the result to a bool: only an accepted box is true, so "否", the "X" and Esc all give
// false. With no active window the parent is null and the box stands alone.
bool run(MessageBox::Kind kind, const QString &message, const QString &caption)
{
    WaitWindow::end();   // no wait window stays over a box: the user must read it
    MessageBox box(kind, message, caption, QApplication::activeWindow());
    return box.exec() == QDialog::Accepted;
}

} // namespace

void ShowInfo(const QString &message, const QString &caption)
{
    run(MessageBox::Kind::Info, message, caption);
}

void ShowError(const QString &message, const QString &caption)
{
    run(MessageBox::Kind::Error, message, caption);
}

bool AskYesNo(const QString &message, const QString &caption)
{
    return run(MessageBox::Kind::Question, message, caption);
}

bool AskYesNoDefaultNo(const QString &message, const QString &caption)
{
    return run(MessageBox::Kind::DangerQuestion, message, caption);
}

// Does not use run(), whose bool would turn both Discard (2) and Cancel (0) into false. The cast
// holds because the box's buttons and keys end it only with 0, 1 or 2.
MessageBox::Answer AskSaveDiscardCancel(const QString &message, const QString &caption)
{
    WaitWindow::end();
    MessageBox box(MessageBox::Kind::SaveQuestion, message, caption, QApplication::activeWindow());
    return MessageBox::Answer(box.exec());
}

void ShowPlain(const QString &message, const QString &caption)
{
    run(MessageBox::Kind::Plain, message, caption);
}

// The return value comes from the outcome alone, not from what was clicked; with Box::None nothing
// is shown and it is still returned.
bool ShowOutcome(const Outcome &outcome)
{
    switch (outcome.box) {
    case Outcome::Box::None: break;
    case Outcome::Box::Info:
    case Outcome::Box::Warning: ShowInfo(outcome.message, outcome.caption()); break;
    case Outcome::Box::Error: ShowError(outcome.message, outcome.caption()); break;
    case Outcome::Box::Plain: ShowPlain(outcome.message, outcome.caption()); break;
    case Outcome::Box::System: ShowInfo(outcome.message, outcome.caption()); break;
    }
    return outcome.ok();
}
