/*
 * Defines the four logging categories; by default each shows info messages and above.
 */
#include "shared/Log.h"

Q_LOGGING_CATEGORY(lcClock, "chimewell.clock", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSchedule, "chimewell.schedule", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEditor, "chimewell.editor", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBackground, "chimewell.background", QtInfoMsg)
