/*
 * Turns the interface's symbol names into icons in two steps: a fixed table gives the theme icon
 * name, and Qt's icon theme lookup gives the icon. The first icon request that finds a table entry
 * also switches the application's icon theme to Breeze, once per process. Asking only for a theme
 * name reads the table and leaves the theme alone.
 */
#include "workspace/SymbolIcon.h"

#include <QHash>
#include <QMutex>

namespace {

// Symbol name → Breeze icon name.
const QHash<QString, QString>& symbolTable()
{
    // Built on the first call and constant afterwards; C++ makes the initialisation of a local
    // static thread-safe, so reading needs no lock. Keys match exactly, including case, and a
    // symbol whose theme name is the same, such as "folder", still needs its own entry.
    static const QHash<QString, QString> table{
        // The viewer's header, zoom group and transport bar.
        {QStringLiteral("grid"), QStringLiteral("grid-rectangular")},
        {QStringLiteral("viewfinder"), QStringLiteral("snap-page")},
        {QStringLiteral("plus.viewfinder"), QStringLiteral("crosshairs")},
        {QStringLiteral("ruler"), QStringLiteral("measure")},
        {QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), QStringLiteral("draw-bezier-curves")},
        {QStringLiteral("circle.dashed"), QStringLiteral("path-mask-edit")},
        {QStringLiteral("selection.pin.in.out"), QStringLiteral("transform-scale")},
        {QStringLiteral("bolt.fill"), QStringLiteral("flashlight-on")},
        {QStringLiteral("play.rectangle.fill"), QStringLiteral("view-presentation")},
        {QStringLiteral("sparkles"), QStringLiteral("tools-wizard")},
        {QStringLiteral("minus.magnifyingglass"), QStringLiteral("zoom-out")},
        {QStringLiteral("plus.magnifyingglass"), QStringLiteral("zoom-in")},
        {QStringLiteral("rectangle.arrowtriangle.2.inward"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("arrow.left.to.line"), QStringLiteral("align-horizontal-left-to-anchor")},
        {QStringLiteral("arrow.right.to.line"), QStringLiteral("align-horizontal-right-to-anchor")},
        {QStringLiteral("smallcircle.filled.circle"), QStringLiteral("keyframe-record")},
        {QStringLiteral("arrow.left.and.right"), QStringLiteral("snap")},
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("backward.end.fill"), QStringLiteral("media-skip-backward")},
        {QStringLiteral("forward.end.fill"), QStringLiteral("media-skip-forward")},
        {QStringLiteral("backward.frame.fill"), QStringLiteral("media-seek-backward")},
        {QStringLiteral("forward.frame.fill"), QStringLiteral("media-seek-forward")},
        {QStringLiteral("repeat"), QStringLiteral("media-playlist-repeat")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("minus"), QStringLiteral("list-remove")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("doc"), QStringLiteral("document-new")},
        {QStringLiteral("gearshape"), QStringLiteral("configure")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("dialog-ok")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-export")},
        {QStringLiteral("eye"), QStringLiteral("visibility")},
        {QStringLiteral("eye.slash"), QStringLiteral("hint")},
        {QStringLiteral("lock"), QStringLiteral("object-locked")},
        {QStringLiteral("lock.open"), QStringLiteral("object-unlocked")},
        {QStringLiteral("speaker.wave.2"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("speaker.slash"), QStringLiteral("audio-volume-muted")},
        {QStringLiteral("film"), QStringLiteral("video-x-generic")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("waveform"), QStringLiteral("audio-x-generic")},
        {QStringLiteral("textformat"), QStringLiteral("draw-text")},
        {QStringLiteral("record.circle"), QStringLiteral("media-record")},
    };
    return table;
}

// Breeze is used whatever theme the desktop asks for.
void useBreeze()
{
    static QMutex mutex;
    static bool done = false;
    // The lock covers both the test and the theme change, so a second caller waits until the theme
    // is set instead of going on to look up an icon too early.
    const QMutexLocker lock(&mutex);
    if (done)
        return;
    done = true;
    // This sets the theme for the whole application, so other QIcon::fromTheme() lookups are
    // affected too.
    QIcon::setThemeName(QStringLiteral("breeze"));
}

} // namespace

namespace SymbolIcon {

QString themeName(const QString& symbolName)
{
    // A missing key yields a default-constructed, empty string: "play.fill" gives
    // "media-playback-start", while "play" alone gives nothing.
    return symbolTable().value(symbolName);
}

QIcon icon(const QString& symbolName)
{
    const QString name = themeName(symbolName);
    // An unmapped name ends here with a null icon, before the theme is touched.
    if (name.isEmpty())
        return {};
    // Must come before the lookup, because fromTheme() searches the theme that is current at the
    // time of the call.
    useBreeze();
    return QIcon::fromTheme(name);
}

} // namespace SymbolIcon
