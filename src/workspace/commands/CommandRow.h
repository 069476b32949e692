#pragma once

// One row of a command table: everything the menus, their actions and the
// window need to know of one command. Each area keeps its commands in one
// table (the window's in WindowCommands.cpp, the application's in
// ApplicationCommands.cpp); adding a command is one row and its handler.
//
// `Target` is what the command acts on; the menus resolve it when an item is
// chosen and run the handler only while the enabled rule holds.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

// The menus of the menu bar and their submenus (MenuBar.cpp lays them out).
enum class Menu { none, file, openRecent, record, edit, view, guides, layer, addMask, playback, help };

// Where an item sits: its menu, the group in that menu (dividers part the
// groups, in ascending order) and its order in the group.
struct MenuPlace {
    Menu menu = Menu::none;
    int group = 0;
    int order = 0;
};

template <typename Target>
struct CommandRow {
    // The identifier: tests, logs and the menus' actions (as their object
    // name) know the command by it.
    const char* id;
    // The menu title in English, marked for translation in the
    // "MenuCommands" context; none: the command has no menu item.
    const char* title;
    QList<QKeySequence> shortcuts;
    MenuPlace place;
    std::function<void(Target& target)> handler;
    // Whether the command can run now; none: whenever there is a target.
    std::function<bool(const Target& target)> enabled = {};
    // For a check-mark item, whether it shows checked; none: no check mark.
    std::function<bool(const Target& target)> checked = {};
    // The item's text as it changes with the state; none: the title.
    std::function<QString(const Target& target)> text = {};
};

// Chords as the tables spell them: Control for the platform's command key.
namespace Chord {

inline constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
inline constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
inline constexpr Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
inline constexpr Qt::KeyboardModifiers ctrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

inline QKeySequence keys(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeySequence(QKeyCombination(modifiers, key));
}

inline QKeySequence bare(Qt::Key key)
{
    return QKeySequence(QKeyCombination(Qt::NoModifier, key));
}

} // namespace Chord
