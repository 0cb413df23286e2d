/*
 * Carries the Dialogs calls over to Qt's message box, input dialog and file dialog. An empty title
 * is replaced by the application's title.
 */
#include "desktop/QtDialogs.h"

#include "shared/AppInfo.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QString titleOrApp(const QString &title)
{
    return title.isEmpty() ? AppInfo::title() : title;
}

void fill(QMessageBox &box, const QString &text, const QString &title, Dialogs::Icon icon)
{
    box.setWindowTitle(titleOrApp(title));
    box.setText(text);
    // The box's icon stays at its default, no icon, for a value outside these cases.
    switch (icon) {
    case Dialogs::Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Dialogs::Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Dialogs::Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
}
} // namespace

void QtDialogs::message(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    // On the stack: exec() runs its own event loop and returns only once the box is closed, so the
    // box can end with the scope.
    QMessageBox box(parent);
    fill(box, text, title, icon);
    box.exec();
}

void QtDialogs::notice(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    // On the heap, because the function returns before the user answers; WA_DeleteOnClose frees
    // the box when it closes, with or without a parent.
    auto *box = new QMessageBox(parent);
    fill(*box, text, title, icon);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

std::optional<QString> QtDialogs::input(QWidget *parent, const QString &prompt,
                                        const QString &title, const QString &defaultAnswer)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, titleOrApp(title), prompt,
                                                 QLineEdit::Normal, defaultAnswer, &ok);
    // Cancel gives no value, so an accepted empty answer stays distinct from no answer.
    if (!ok)
        return std::nullopt;
    return answer;
}

QString QtDialogs::openFileName(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent);
}

bool QtDialogs::ask(QWidget *parent, const QString &question, const QString &title)
{
    // No is the default button, so Enter alone answers no; only Yes gives true, and any other way
    // of closing gives false.
    return QMessageBox::question(parent, titleOrApp(title), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
