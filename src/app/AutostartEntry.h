#pragma once

#include <QString>

// The user's own entry that starts Chimewell at login with queued commands
// running: $XDG_CONFIG_HOME/autostart/chimewell.desktop (~/.config when the
// variable is unset). Nothing outside the user's own folder is ever written.
namespace AutostartEntry {
[[nodiscard]] QString path();
// The entry's text, starting `programPath` with --run-queued.
[[nodiscard]] QString text(const QString &programPath);
// Writes the entry; an empty text on success, else why it could not be written.
[[nodiscard]] QString write(const QString &programPath);
// Removes the entry. Gives false when there was none; `failure` tells why one
// could not be removed.
[[nodiscard]] bool remove(QString &failure);
} // namespace AutostartEntry
