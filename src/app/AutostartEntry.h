#pragma once

#include <QString>

// The user's own entry that starts Chimewell at login with queued commands
// running, in the clock window or in the background:
// $XDG_CONFIG_HOME/autostart/chimewell.desktop (~/.config when the variable is
// unset). Nothing outside the user's own folder is ever written.
namespace AutostartEntry {
// What the entry starts: the clock window with queued commands running, or
// the runner of queued commands with no window.
enum class Start { Clock, Background };
[[nodiscard]] QString path();
// The entry's text, starting `programPath` with --run-queued, or with
// --background.
[[nodiscard]] QString text(const QString &programPath, Start start = Start::Clock);
// Writes the entry; an empty text on success, else why it could not be written.
[[nodiscard]] QString write(const QString &programPath, Start start = Start::Clock);
// Removes the entry. Gives false when there was none; `failure` tells why one
// could not be removed.
[[nodiscard]] bool remove(QString &failure);
} // namespace AutostartEntry
