#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

// A window's control by its object name; a missing control ends the test.
template <typename T = QWidget> T *control(QWidget *window, QLatin1String name)
{
    auto *w = window->findChild<T *>(name);
    if (!w)
        qFatal("no control %.*s", int(name.size()), name.data());
    return w;
}

template <typename T = QWidget> T *control(QWidget *window, const char *name)
{
    return control<T>(window, QLatin1String(name));
}

// The caption a user reads on a button or a label; null for other controls.
inline QString caption(const QWidget *w)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    return {};
}
