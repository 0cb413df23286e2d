#pragma once

#include <QLoggingCategory>

// Failures the program goes on from without troubling the user, for whoever
// reads its log. Warnings are shown; the rest with
// QT_LOGGING_RULES="chimewell.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcClock)
Q_DECLARE_LOGGING_CATEGORY(lcSchedule)
Q_DECLARE_LOGGING_CATEGORY(lcEditor)
// The runner with no window: what it tells the user goes to the journal too.
Q_DECLARE_LOGGING_CATEGORY(lcBackground)
