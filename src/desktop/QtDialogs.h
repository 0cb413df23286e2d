/*
 * Declares the Qt-based dialogs, each one parented to the widget it is given.
 */
#pragma once

#include "shared/Dialogs.h"

// The toolkit's own message box, input box and file-open dialog.
class QtDialogs final : public Dialogs
{
public:
    void message(QWidget *parent, const QString &text, const QString &title, Icon icon) override;
    void notice(QWidget *parent, const QString &text, const QString &title, Icon icon) override;
    // No value when the user cancels; an empty string means an empty answer was accepted.
    [[nodiscard]] std::optional<QString> input(QWidget *parent, const QString &prompt,
                                               const QString &title,
                                               const QString &defaultAnswer) override;
    // Empty when the user cancels the dialog.
    [[nodiscard]] QString openFileName(QWidget *parent) override;
    [[nodiscard]] bool ask(QWidget *parent, const QString &question, const QString &title) override;
};
