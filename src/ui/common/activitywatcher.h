#pragma once

#include <QObject>

#include <functional>

// Watches the whole application for the user's activity (key presses, mouse movement, clicks,
// the wheel) and reports it, so that the data module can release an idle connection.
class ActivityWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(ActivityWatcher)

public:
    explicit ActivityWatcher(QObject *parent = nullptr);
    ~ActivityWatcher() override;

    void reportTo(std::function<void()> onActivity) { m_onActivity = std::move(onActivity); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onActivity;
};
