/*
 * Stores the library column's visibility and chosen tab, and supplies the texts and icon name of
 * each tab. The three static lookups read one shared table, so a tab's label, symbol and hover
 * text stay together in a single row. Labels and hover texts are translated at each call, not when
 * the table is built.
 */
#include "ui/state/LibraryViewState.h"

#include "ui/state/StateField.h"

namespace {

// Holds plain literals: title and help are untranslated source texts, while systemImage is a name
// that is never translated.
struct LibraryTabLook {
    LibraryViewState::LeftLibraryTab tab;
    const char* title;
    const char* systemImage;
    const char* help;
};

// The library tabs' label, symbol and hover text, in the tab bar's order.
const LibraryTabLook& libraryTabLook(LibraryViewState::LeftLibraryTab tab)
{
    // QT_TRANSLATE_NOOP only marks the texts for extraction. Its context must equal the class
    // name, since tr() looks them up under that. Being static, the table outlives the call, so
    // returning a reference to a row is valid.
    static const LibraryTabLook looks[] = {
        {LibraryViewState::LeftLibraryTab::media, QT_TRANSLATE_NOOP("LibraryViewState", "Media"), "photo.on.rectangle",
         QT_TRANSLATE_NOOP("LibraryViewState", "Imported project media")},
        {LibraryViewState::LeftLibraryTab::project, QT_TRANSLATE_NOOP("LibraryViewState", "Project"),
         "list.bullet.indent",
         QT_TRANSLATE_NOOP("LibraryViewState", "Tree of compositions, layers and media in this project")},
        {LibraryViewState::LeftLibraryTab::browser, QT_TRANSLATE_NOOP("LibraryViewState", "Files"), "folder",
         QT_TRANSLATE_NOOP("LibraryViewState", "Browse a folder on disk and import files")},
        {LibraryViewState::LeftLibraryTab::behaviors, QT_TRANSLATE_NOOP("LibraryViewState", "Behaviours"),
         "point.topleft.down.to.point.bottomright.curvepath",
         QT_TRANSLATE_NOOP("LibraryViewState", "Motion-graphics behaviour presets")},
    };
    for (const LibraryTabLook& look : looks) {
        if (look.tab == tab)
            return look;
    }
    // A tab without a row gets the media row, so a new enumerator needs its own row here.
    return looks[0];
}

} // namespace

QString LibraryViewState::title(LeftLibraryTab tab)
{
    return tr(libraryTabLook(tab).title);
}

QString LibraryViewState::systemImage(LeftLibraryTab tab)
{
    return QString::fromLatin1(libraryTabLook(tab).systemImage);
}

QString LibraryViewState::help(LeftLibraryTab tab)
{
    return tr(libraryTabLook(tab).help);
}

LibraryViewState::LibraryViewState(QObject* parent) : QObject(parent)
{
}

void LibraryViewState::setMediaBrowserVisible(bool visible)
{
    assignField(*this, m_isMediaBrowserVisible, visible, &LibraryViewState::isMediaBrowserVisibleChanged);
}

void LibraryViewState::setLeftLibraryTab(LeftLibraryTab tab)
{
    assignField(*this, m_leftLibraryTab, tab, &LibraryViewState::leftLibraryTabChanged);
}
