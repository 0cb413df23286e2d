#pragma once

#include "app/ChimewellProgram.h"
#include "support/Fakes.h"

#include <QDateTime>

#include <memory>

// A program object on fakes, one per test: nothing shared between tests.
struct TestProgram
{
    explicit TestProgram(const QDateTime &now = QDateTime(QDate(2002, 1, 2), QTime(14, 59, 30)));

    // The window of that class shown as a user reaches it, from the clock,
    // with a row in the schedule at dbPath so that every field is in use.
    QWidget *showWindowWithARow(const QString &windowClass);

    FakeTimeSource *time;
    FakeBeeper *beeper;
    FakeDialogs *dialogs;
    FakeLauncher *launcher;
    FakeRegistry *registry;
    FakeProcessStarter *processes;
    FakeAttention *attention;
    int lastWindowClosedCalls = 0;
    std::unique_ptr<ChimewellProgram> program;
};
