#include "QtDialogs.h"

#include "AppInfo.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QString titleOrApp(const QString &title)
{
    return title.isEmpty() ? AppInfo::title() : title;
}
} // namespace

void QtDialogs::message(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(titleOrApp(title));
    box.setText(text);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

std::optional<QString> QtDialogs::input(QWidget *parent, const QString &prompt,
                                        const QString &title, const QString &defaultAnswer)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, titleOrApp(title), prompt,
                                                 QLineEdit::Normal, defaultAnswer, &ok);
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
    return QMessageBox::question(parent, titleOrApp(title), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
