#include "workspace/commands/MenuBar.h"

#include "workspace/commands/MenuCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

// A menu of the bar, or a submenu and where it sits in its parent menu.
struct MenuLayout {
    Menu menu;
    const char* title;
    // A submenu's object name; none for the bar's menus.
    const char* objectName = nullptr;
    MenuPlace place = {};
};

// The bar's menus in order, then the submenus. The commands' rows place
// their items in them.
const MenuLayout menuLayout[] = {
    {Menu::file, QT_TRANSLATE_NOOP("MenuBar", "&File")},
    {Menu::edit, QT_TRANSLATE_NOOP("MenuBar", "&Edit")},
    {Menu::view, QT_TRANSLATE_NOOP("MenuBar", "&View")},
    {Menu::layer, QT_TRANSLATE_NOOP("MenuBar", "&Layer")},
    {Menu::playback, QT_TRANSLATE_NOOP("MenuBar", "&Playback")},
    {Menu::help, QT_TRANSLATE_NOOP("MenuBar", "&Help")},
    {Menu::openRecent, QT_TRANSLATE_NOOP("MenuBar", "Open Recent"), "openRecent", {Menu::file, 1, 3}},
    {Menu::record, QT_TRANSLATE_NOOP("MenuBar", "Record"), "record", {Menu::file, 3, 1}},
    {Menu::guides, QT_TRANSLATE_NOOP("MenuBar", "Guides && Overlays"), "guidesAndOverlays", {Menu::view, 4, 1}},
    {Menu::addMask, QT_TRANSLATE_NOOP("MenuBar", "Add Mask"), "addMask", {Menu::layer, 3, 4}},
};

QString barTitle(const char* title)
{
    return QCoreApplication::translate("MenuBar", title);
}

// Fills `menu` with what is placed in it: the commands' actions and the
// submenus, in the order of their places, with a divider between groups.
void fillMenu(QMenu* menu, Menu id, MenuCommands& commands)
{
    struct Entry {
        MenuPlace place;
        QAction* action = nullptr;
        const MenuLayout* submenu = nullptr;
    };
    std::vector<Entry> entries;
    for (const MenuCommands::Item& item : commands.items(id))
        entries.push_back(Entry{item.place, item.action});
    for (const MenuLayout& layout : menuLayout) {
        if (layout.place.menu == id && layout.place.menu != Menu::none)
            entries.push_back(Entry{layout.place, nullptr, &layout});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::pair(a.place.group, a.place.order) < std::pair(b.place.group, b.place.order);
    });

    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (i > 0 && entries[i - 1].place.group != entry.place.group)
            menu->addSeparator();
        if (entry.action) {
            menu->addAction(entry.action);
            continue;
        }
        QMenu* submenu = menu->addMenu(barTitle(entry.submenu->title));
        submenu->setObjectName(QString::fromLatin1(entry.submenu->objectName));
        if (entry.submenu->menu == Menu::openRecent) {
            // Filled as it opens, and its own state follows the recent
            // projects as the menu holding it opens.
            const auto fill = [submenu, menus = QPointer<MenuCommands>(&commands)] {
                if (menus)
                    menus->fillRecentProjects(submenu);
            };
            QObject::connect(submenu, &QMenu::aboutToShow, submenu, fill);
            QObject::connect(menu, &QMenu::aboutToShow, submenu, fill);
            fill();
            continue;
        }
        // The state is read again as the menu opens, so it shows this moment's.
        QObject::connect(submenu, &QMenu::aboutToShow, &commands, &MenuCommands::refresh);
        fillMenu(submenu, entry.submenu->menu, commands);
    }
}

} // namespace

QMenuBar* MenuBar::install(QMainWindow* window, MenuCommands& commands)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menuBar"));
    for (const MenuLayout& layout : menuLayout) {
        if (layout.place.menu != Menu::none)
            continue;
        QMenu* menu = bar->addMenu(barTitle(layout.title));
        // The state is read again as the menu opens, so it shows this moment's.
        QObject::connect(menu, &QMenu::aboutToShow, &commands, &MenuCommands::refresh);
        fillMenu(menu, layout.menu, commands);
    }
    window->setMenuBar(bar);
    commands.refresh();
    return bar;
}
