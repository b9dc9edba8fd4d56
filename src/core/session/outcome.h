#pragma once

#include <QString>

// What a core service answers for one user action: done or not, the message the user sees and
// the box it is shown in, and optionally a value for the caller (the file written, the
// condition built). Core code never shows anything itself; the window layer shows an outcome
// with ShowOutcome().
class Outcome
{
public:
    // Information and warnings are shown with one button, errors with a red title bar, plain
    // messages with both buttons, System in the desktop's own message box; None says nothing.
    enum class Box { None, Info, Warning, Error, Plain, System };

    Outcome() = default;

    // Done; a message is told in an information box unless another box is named.
    static Outcome done(const QString &message = {}, Box box = Box::Info)
    {
        return Outcome(true, message.isEmpty() ? Box::None : box, message);
    }
    // Not done: something the user can mend, told as a warning unless another box is named.
    static Outcome refused(const QString &message, Box box = Box::Warning)
    {
        return Outcome(false, message.isEmpty() ? Box::None : box, message);
    }
    // Not done: an error of the database, a file or the system.
    static Outcome failed(const QString &message) { return Outcome(false, Box::Error, message); }
    // Not done and nothing to tell (the user cancelled, or the caller says why in its own words).
    static Outcome nothing() { return Outcome(false, Box::None, {}); }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    bool isError() const { return box == Box::Error; }

    // The caption of the box: the one given, or "友情提示", "系统警告", "错误提示" by the box.
    QString caption() const
    {
        if (!m_caption.isEmpty())
            return m_caption;
        switch (box) {
        case Box::Warning: return QStringLiteral("系统警告");
        case Box::Error: return QStringLiteral("错误提示");
        default: return QStringLiteral("友情提示");
        }
    }

    Outcome &withDetail(const QString &value)
    {
        detail = value;
        return *this;
    }
    Outcome &asBox(Box b)
    {
        box = b;
        return *this;
    }
    Outcome &withCaption(const QString &caption)
    {
        m_caption = caption;
        return *this;
    }

    Box box = Box::None;
    QString message;
    QString detail;

private:
    Outcome(bool ok, Box b, const QString &m) : box(b), message(m), m_ok(ok) {}

    bool m_ok = false;
    QString m_caption;
};
