#pragma once

// Shows a file in the desktop's file manager, selected. Asks the file
// manager over the session bus (org.freedesktop.FileManager1.ShowItems);
// when no file manager answers there, opens the file's folder with the
// desktop's default handler instead. Never runs a command.

#include <QString>

class QDBusConnection;

#include <functional>

namespace FileRevealer {

// Reveals the file at the absolute path `filePath`.
using Reveal = std::function<void(const QString& filePath)>;

// The desktop's way, as above, over the session bus.
void revealInFileManager(const QString& filePath);
// The same over `bus`.
void revealInFileManager(const QString& filePath, const QDBusConnection& bus);

// The revealer the program uses: revealInFileManager unless a test or tool
// set another (none restores the default).
void reveal(const QString& filePath);
void setRevealer(Reveal revealer);

} // namespace FileRevealer
