#pragma once

class QLineEdit;

// Keeps an alarm time or date field's whole text in view: when the text is
// wider than the field, its font steps down just as far as needed, never
// below `floorPoints`, and back up when the text is short again. A text the
// program writes that is still too wide at the floor (a long AM/PM word) is
// written in its narrow form instead, one every locale reads as the same
// value: the time as 24-hour HH:mm:ss, the date as yyyy-MM-dd. What the user
// types stays as typed.
void keepTimeInView(QLineEdit *field);
void keepDateInView(QLineEdit *field);

// The smallest font a fitted field steps down to: small, yet its digits stay
// apart, and the 12-hour texts of most locales (en_US, es_US) still fit.
inline constexpr double floorPoints = 7.0;
