#pragma once

// Shows a file in the desktop's file manager, selected. Asks the file
// manager over the session bus (org.freedesktop.FileManager1.ShowItems);
// when no file manager answers there, opens the file's folder once with the
// desktop's opener (xdg-open, its output discarded); when neither can work,
// says so through the caller's `unavailable` rather than on stderr. Never
// runs a command through a shell.

#include <QString>

class QDBusConnection;

#include <functional>

namespace FileRevealer {

// Told the message to show (in the status bar) when the file could not be
// shown at all; perhaps later, on the GUI thread.
using Unavailable = std::function<void(const QString& message)>;
// Reveals the file at the absolute path `filePath`; `unavailable` may be empty.
using Reveal = std::function<void(const QString& filePath, const Unavailable& unavailable)>;

// The desktop's way, as above, over the session bus.
void revealInFileManager(const QString& filePath, const Unavailable& unavailable);
// The same over `bus`.
void revealInFileManager(const QString& filePath, const QDBusConnection& bus, const Unavailable& unavailable);
// What `unavailable` is told for `filePath`.
QString unavailableMessage(const QString& filePath);

// The revealer the program uses: revealInFileManager unless a test or tool
// set another (none restores the default).
void reveal(const QString& filePath, const Unavailable& unavailable);
void setRevealer(Reveal revealer);

} // namespace FileRevealer
