#pragma once

// The application's menu bar: File, Edit, View, Layer, Playback and Help,
// built for one top-level window from the actions of MenuCommands, each
// placed where its command's row says. Every window shows the same actions,
// so an item's state and its target are the same whichever window's menu
// bar is used; a window that is no workspace window (the welcome window)
// shows the document items disabled until a workspace window exists.

class MenuCommands;
class QMainWindow;
class QMenuBar;

namespace MenuBar {

// Gives `window` a fresh menu bar (replacing the one it had) showing the
// actions of `commands`, and returns it.
QMenuBar* install(QMainWindow* window, MenuCommands& commands);

} // namespace MenuBar
