/*
 * Saves and restores a window's place and size in an INI settings file, keyed by the window's
 * object name; an empty file name makes both do nothing.
 */
#include "desktop/RememberedPlace.h"

#include "desktop/Twips.h"

#include <QSettings>
#include <QWidget>

namespace RememberedPlace {
namespace {
// A window named main gets the key main/place, so two windows need distinct object names to keep
// separate entries.
QString key(const QWidget *window, const char *what)
{
    return window->objectName() + QLatin1Char('/') + QLatin1String(what);
}
} // namespace

void restore(QWidget *window, const QString &settingsFile)
{
    if (settingsFile.isEmpty())
        return;
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const QVariant place = settings.value(key(window, "place"));
    const QSize size = settings.value(key(window, "size")).toSize();
    // Nothing moves unless both a place and a valid size were stored.
    if (!place.canConvert<QPoint>() || !size.isValid())
        return;
    window->move(place.toPoint());
    // Shrunk to the room Twips::roomOnScreen gives, then grown to the minimum size, so the minimum
    // wins if the two conflict.
    window->resize(size.boundedTo(Twips::roomOnScreen(window)).expandedTo(window->minimumSize()));
}

void store(const QWidget *window, const QString &settingsFile)
{
    if (settingsFile.isEmpty())
        return;
    // A window's place is its frame's, as move() takes it; its size is
    // what lies within the frame.
    const QPoint frame = window->geometry().topLeft() - window->pos();
    // The normal geometry is kept even while the window is maximized, so the unmaximized place is
    // what gets stored.
    const QRect normal = window->normalGeometry();
    QSettings settings(settingsFile, QSettings::IniFormat);
    // A frame offset of (8, 31) and a normal corner of (108, 131) store (100, 100), the frame's
    // corner.
    settings.setValue(key(window, "place"), normal.topLeft() - frame);
    settings.setValue(key(window, "size"), normal.size());
}
} // namespace RememberedPlace
