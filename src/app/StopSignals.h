#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// SIGTERM and SIGINT (the session ending, the service manager stopping the
// runner, Ctrl+C) heard on the event loop, so that the work in hand ends
// between two of its steps and never in the middle of one.
class StopSignals final : public QObject
{
    Q_OBJECT
public:
    // One at a time: the signals' handlers are the process's.
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    void stopAsked();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
