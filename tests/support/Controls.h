#pragma once

#include <QWidget>

// A window's control by its object name; a missing control ends the test.
template <typename T = QWidget> T *control(QWidget *window, const char *name)
{
    auto *w = window->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}
