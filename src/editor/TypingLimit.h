#pragma once

#include <QValidator>

class QLineEdit;

// Holds typing and pasting in a text box to a number of characters, while a
// longer text the program shows (one another program stored) stays whole: a
// cut on display would shorten the stored command at the next save.
class TypingLimit : public QValidator
{
    Q_OBJECT
public:
    // Installs itself on `field`, which owns it.
    TypingLimit(QLineEdit *field, int limit);

    State validate(QString &input, int &pos) const override;

private:
    QLineEdit *m_field;
    int m_limit;
    // The length last shown: an edit may shorten a long text, never lengthen it.
    int m_shownLength = 0;
};
