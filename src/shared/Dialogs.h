#pragma once

#include <QString>

#include <optional>

class QWidget;

// Message box, input box and file-open dialog. An empty title shows the
// application title.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning };

    virtual ~Dialogs() = default;
    virtual void message(QWidget *parent, const QString &text, const QString &title = {},
                         Icon icon = Icon::None) = 0;
    // A message box that holds nobody up: it stays until the user closes it,
    // and returns at once, so the clock and the runner go on meanwhile.
    virtual void notice(QWidget *parent, const QString &text, const QString &title = {},
                        Icon icon = Icon::None) = 0;
    // nullopt when the user cancels.
    [[nodiscard]] virtual std::optional<QString> input(QWidget *parent, const QString &prompt,
                                                       const QString &title,
                                                       const QString &defaultAnswer) = 0;
    // The chosen file, or an empty text when the user cancels.
    [[nodiscard]] virtual QString openFileName(QWidget *parent) = 0;
    // A question answered Yes (true) or No.
    [[nodiscard]] virtual bool ask(QWidget *parent, const QString &question,
                                   const QString &title = {}) = 0;
};
