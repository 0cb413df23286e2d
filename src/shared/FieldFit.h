#pragma once

class QLineEdit;

// Keeps a narrow field's whole text in view: when the text is wider than the
// field, its font steps down just as far as needed (never below 8 points), and
// back up when the text is short again.
void keepTextInView(QLineEdit *field);
