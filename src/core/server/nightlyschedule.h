#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// When the folder service makes its nightly backups: once a day, at the first look at or after
// the time of day set (NightlyBackup= in folderd.ini, "HH:mm"; empty for none). A day whose time
// passed while the service was not running is made up at its next look that day.
class NightlySchedule
{
public:
    // Nothing for an empty text (no nightly backups) or one that is not a time ("25:00").
    static std::optional<QTime> parse(const QString &text)
    {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return std::nullopt;
        const QTime at = QTime::fromString(t, QStringLiteral("H:mm"));
        if (!at.isValid())
            return std::nullopt;
        return at;
    }

    explicit NightlySchedule(QTime at) : m_at(at) {}

    // Whether a run is due at `now`; the run is taken as begun (not due again that day).
    bool take(const QDateTime &now)
    {
        if (now.time() < m_at || m_lastRun == now.date())
            return false;
        m_lastRun = now.date();
        return true;
    }
    QTime at() const { return m_at; }

private:
    QTime m_at;
    QDate m_lastRun;
};
