/*
 * Turns symbol names into icons and tinted pixmaps. A name is looked up first among the program's
 * own SVG drawings and then in a table of Breeze icon names; Breeze names are resolved to SVG
 * files by searching the icon theme folders, after the theme and its search paths have been set
 * up. The pixmap route renders the SVG itself, recolours it and keeps the result in QPixmapCache,
 * while the icon route hands back a QIcon in its own colours. Menu icons and direct painting are
 * both built on the pixmap route. The theme setup and the table of found files are shared by the
 * whole process, each behind its own mutex.
 */
#include "ui/theme/SymbolIcon.h"

#include "ui/theme/Theme.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

// Symbol name → Breeze icon name.
const QHash<QString, QString>& symbolTable()
{
    // Built once, on the first call, and handed out by reference. Several symbols may share one
    // Breeze icon, as "lock" and "lock.fill" do, but each symbol may stand here only once: with a
    // repeated key QHash keeps the later entry and drops the earlier one without a word.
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
        {QStringLiteral("lock.fill"), QStringLiteral("object-locked")},
        {QStringLiteral("headphones"), QStringLiteral("audio-headphones")},
        // Layer kinds in the timeline's rows.
        {QStringLiteral("speaker.wave.2"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("speaker.slash"), QStringLiteral("audio-volume-muted")},
        {QStringLiteral("film"), QStringLiteral("video-x-generic")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("waveform"), QStringLiteral("audio-x-generic")},
        {QStringLiteral("textformat"), QStringLiteral("draw-text")},
        {QStringLiteral("record.circle"), QStringLiteral("media-record")},
        // Library tabs, inspector tabs, the empty project and the status bar.
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("view-preview")},
        {QStringLiteral("list.bullet.indent"), QStringLiteral("format-indent-more")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("adjustlevels")},
        {QStringLiteral("rectangle.stack.badge.plus"), QStringLiteral("layer-new")},
        {QStringLiteral("square.stack.3d.down.right"), QStringLiteral("dialog-layers")},
        {QStringLiteral("cursorarrow.click.2"), QStringLiteral("edit-select")},
        {QStringLiteral("info.circle"), QStringLiteral("help-hint")},
        {QStringLiteral("lightbulb"), QStringLiteral("games-hint")},
        // Keyframe easing menus.
        {QStringLiteral("checkmark"), QStringLiteral("checkmark")},
        // The media browser and the preview window.
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("document-import")},
        {QStringLiteral("chevron.down"), QStringLiteral("arrow-down")},
        {QStringLiteral("chevron.right"), QStringLiteral("arrow-right")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder-open")},
        // The record sheets and the recording panel.
        {QStringLiteral("circle.fill"), QStringLiteral("media-record")},
        {QStringLiteral("stop.fill"), QStringLiteral("media-playback-stop")},
        // The project tree, the disk tree and the behaviours.
        {QStringLiteral("rectangle.stack"), QStringLiteral("object-group")},
        {QStringLiteral("film.stack"), QStringLiteral("view-media-playlist")},
        {QStringLiteral("internaldrive"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("square.on.circle"), QStringLiteral("shape-choose")},
        {QStringLiteral("square.fill"), QStringLiteral("draw-rectangle")},
        {QStringLiteral("circle.lefthalf.filled"), QStringLiteral("color-mode-invert-image")},
        {QStringLiteral("circle.righthalf.filled"), QStringLiteral("color-mode-invert-image")},
        {QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("view-filter")},
        {QStringLiteral("line.3.horizontal.decrease.circle.fill"), QStringLiteral("view-filter")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-new")},
        {QStringLiteral("folder.badge.questionmark"), QStringLiteral("folder-important")},
        {QStringLiteral("photo.fill"), QStringLiteral("image-x-generic")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("edit-clear")},
        {QStringLiteral("arrow.down.right.circle"), QStringLiteral("go-bottom")},
        {QStringLiteral("arrow.up.right.circle"), QStringLiteral("go-up")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("transform-scale")},
        {QStringLiteral("rotate.right"), QStringLiteral("object-rotate-right")},
        {QStringLiteral("crop"), QStringLiteral("transform-crop")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("tools-wizard")},
        {QStringLiteral("arrow.down"), QStringLiteral("arrow-down")},
        {QStringLiteral("arrow.up"), QStringLiteral("arrow-up")},
        {QStringLiteral("arrow.left"), QStringLiteral("arrow-left")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow-right")},
        // The inspector: property rows, layer header, composition settings.
        {QStringLiteral("stopwatch"), QStringLiteral("chronometer")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("wind"), QStringLiteral("blurfx")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral("view-sort")},
        {QStringLiteral("move.3d"), QStringLiteral("transform-move")},
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral("object-flip-horizontal")},
        {QStringLiteral("arrow.up.arrow.down"), QStringLiteral("object-flip-vertical")},
        {QStringLiteral("arrow.counterclockwise"), QStringLiteral("edit-undo")},
        // The effect categories.
        {QStringLiteral("drop"), QStringLiteral("blurfx")},
        {QStringLiteral("paintpalette"), QStringLiteral("color-management")},
        {QStringLiteral("paintbrush.pointed"), QStringLiteral("draw-brush")},
        // The timeline's toolbar and layer-list header.
        {QStringLiteral("scissors"), QStringLiteral("edit-cut")},
        {QStringLiteral("bookmark"), QStringLiteral("bookmarks")},
        {QStringLiteral("rectangle.grid.1x2"), QStringLiteral("view-split-top-bottom")},
        {QStringLiteral("arrow.left.and.right.square"), QStringLiteral("zoom-fit-width")},
        {QStringLiteral("chevron.left"), QStringLiteral("arrow-left")},
        {QStringLiteral("diamond.fill"), QStringLiteral("keyframe")},
        {QStringLiteral("circle"), QStringLiteral("draw-circle")},
        // The inspector's content editors.
        {QStringLiteral("pentagon"), QStringLiteral("draw-polygon")},
        {QStringLiteral("star"), QStringLiteral("draw-star")},
        // The media asset inspector.
        {QStringLiteral("tag"), QStringLiteral("tag")},
        // The behaviours' own symbols.
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("align-vertical-bottom-to-anchor")},
        {QStringLiteral("drop.fill"), QStringLiteral("raindrop")},
        {QStringLiteral("keyboard"), QStringLiteral("input-keyboard")},
        {QStringLiteral("keyboard.badge.ellipsis"), QStringLiteral("input-keyboard-virtual")},
        {QStringLiteral("delete.left"), QStringLiteral("edit-clear-locationbar-rtl")},
        {QStringLiteral("rectangle.righthalf.inset.filled"), QStringLiteral("view-split-left-right")},
    };
    return table;
}

// Symbols Breeze has no fitting icon for: our own drawings, in the
// workspace's resources as ":/icons/<symbol name>.svg".
const QSet<QString>& ownSymbols()
{
    // A name listed here wins over an entry in the table above when an icon or a drawing is asked
    // for. Membership alone decides this, without a look at the resource, so a name added here
    // needs its SVG file in the resources as well.
    static const QSet<QString> symbols{
        QStringLiteral("camera.filters"),
        QStringLiteral("rectangle.on.rectangle"),
        QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
        // The easing presets and the menus' mark of an unshared preset.
        QStringLiteral("arrow.up.right"),
        QStringLiteral("arrow.down.right"),
        QStringLiteral("line.diagonal"),
        QStringLiteral("square"),
        QStringLiteral("circle.dotted"),
        // The assistant's send button.
        QStringLiteral("arrow.up.circle.fill"),
    };
    return symbols;
}

QString ownSymbolPath(const QString& symbolName)
{
    return QStringLiteral(":/icons/%1.svg").arg(symbolName);
}

// Breeze is used whatever theme the desktop asks for, in its dark variant:
// the program is always dark, and the standard widgets (file dialogs, message
// boxes) draw their icons from the same theme. Our symbols take only the
// icons' shapes and tint them, so the variant does not change them. Some
// platforms (the offscreen one among them) search no system folder for icon
// themes, so the data folders' icon folders are added.
void useBreeze()
{
    // The lock covers both the flag and the changes to QIcon's process-wide settings, so two
    // callers cannot extend the search paths at the same time.
    static QMutex mutex;
    static bool done = false;
    const QMutexLocker lock(&mutex);
    const QString theme = QString::fromLatin1(SymbolIcon::iconThemeName);
    // Checked on every call, before the early return below, so a theme name that was changed in
    // the meantime is put back at the next symbol lookup. The search paths, in contrast, are
    // extended only once per process.
    if (QIcon::themeName() != theme)
        QIcon::setThemeName(theme);
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList dataIcons = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                            QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    // New folders go behind the existing ones and duplicates are skipped, so the paths Qt already
    // searches keep their precedence.
    for (const QString& path : dataIcons) {
        if (!paths.contains(path))
            paths.append(path);
    }
    QIcon::setThemeSearchPaths(paths);
}

// The SVG drawing of a Breeze icon, drawn at any size without the theme's
// fixed-size folders capping it: the 16-pixel design first (it fills its
// square as a glyph does), then the larger ones. Empty when none is found.
QString breezeDrawing(const QString& iconName)
{
    // Guards the table of found files, and stays held during the search, so a second caller asking
    // for the same icon waits and then reads the stored answer instead of searching the disk
    // again.
    static QMutex mutex;
    static QHash<QString, QString> found;
    const QMutexLocker lock(&mutex);
    // An empty path is a stored answer too: an icon that was not found once is not searched for
    // again while the program runs. For that reason useBreeze has to run before the first call
    // here, or a miss from the shorter list of folders would stick.
    if (const auto it = found.constFind(iconName); it != found.constEnd())
        return *it;
    static const char* const contexts[] = {"actions", "places",     "status",      "devices", "mimetypes",
                                           "apps",    "categories", "preferences", "emblems"};
    static const char* const sizes[] = {"16", "22", "24", "32", "48", "64"};
    QString path;
    const QString file = iconName + QStringLiteral(".svg");
    // The order of the loops sets the priority: folder, then size, then context. A 16-pixel
    // drawing in "emblems" therefore beats a 22-pixel one in "actions", but any drawing in an
    // earlier folder beats the 16-pixel one in a later folder.
    for (const QString& root : QIcon::themeSearchPaths()) {
        const QDir theme(root + QStringLiteral("/breeze"));
        if (!theme.exists())
            continue;
        for (const char* size : sizes) {
            for (const char* context : contexts) {
                // Breeze puts the context before the size, so "link" is first tried as
                // breeze/actions/16/link.svg below the search folder.
                const QString candidate =
                    theme.filePath(QStringLiteral("%1/%2/%3").arg(QLatin1String(context), QLatin1String(size), file));
                if (QFileInfo(candidate).isFile()) {
                    path = candidate;
                    break;
                }
            }
            // The inner break leaves only the loop over contexts; this check and the one after the
            // sizes carry the stop outwards, so that a later size or folder cannot replace the
            // match.
            if (!path.isEmpty())
                break;
        }
        if (!path.isEmpty())
            break;
    }
    found.insert(iconName, path);
    return path;
}

// The drawing behind a symbol: our own SVG or Breeze's; empty when neither.
QString symbolDrawing(const QString& symbolName)
{
    // Our own drawings come first and need no theme setup, since their path points into the
    // program's resources. The path is returned without checking that it exists; the caller learns
    // that when it loads the file.
    if (ownSymbols().contains(symbolName))
        return ownSymbolPath(symbolName);
    const QString name = symbolTable().value(symbolName);
    if (name.isEmpty())
        return {};
    useBreeze();
    return breezeDrawing(name);
}

} // namespace

namespace SymbolIcon {

// Calling this more than once does no harm: the search paths are extended the first time only.
// Lookups that need Breeze run the same setup themselves, so they do not depend on this having
// been called.
void installIconTheme()
{
    useBreeze();
}

// Reads the table only. A symbol that exists just as our own drawing gives an empty string here
// although it is known, so an empty result does not mean that there is no icon.
QString themeName(const QString& symbolName)
{
    return symbolTable().value(symbolName);
}

// Tells whether the name is listed, not whether a drawing can be found: with Breeze absent from
// the system a listed symbol is still known, yet its icon may be null.
bool isKnown(const QString& symbolName)
{
    return symbolTable().contains(symbolName) || ownSymbols().contains(symbolName);
}

// The icon keeps the colours of its source, unlike the result of pixmap. An unlisted name gives a
// null icon, and so does a Breeze name that the theme lookup cannot resolve.
QIcon icon(const QString& symbolName)
{
    if (ownSymbols().contains(symbolName))
        return QIcon(ownSymbolPath(symbolName));
    const QString name = themeName(symbolName);
    if (name.isEmpty())
        return {};
    useBreeze();
    return QIcon::fromTheme(name);
}

int pixelSize(double fontSize)
{
    // Symbols are drawn a fifth larger than the font size: 13 gives 15.6 and so 16 pixels, 10
    // gives 12. The lower bound keeps a tiny or zero font size from yielding an empty square.
    return std::max(1, int(std::lround(fontSize * 1.2)));
}

QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio)
{
    // Everything that affects the pixels has to be part of the key, the alpha of the colour
    // included; otherwise a pixmap drawn for one colour or screen would be handed out for another.
    // A further drawing parameter must be added here too.
    const QString key = QStringLiteral("qm-symbol:%1:%2:%3:%4")
                            .arg(symbolName)
                            .arg(size)
                            .arg(color.name(QColor::HexArgb))
                            .arg(devicePixelRatio);
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    // `size` is in logical units and the image in device pixels: 16 at a ratio of 1.5 gives 24.
    // Rounding up avoids a drawing with too few pixels, as 15 at 1.25 gives 18.75 and so 19.
    const int side = std::max(1, int(std::ceil(size * devicePixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. The tint below follows the alpha of what is already
    // there, so leftover pixels would show up as coloured specks.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved into the pixmap; a paint
        // device must not go away while a painter is still active on it.
        QPainter painter(&image);
        const QString drawing = symbolDrawing(symbolName);
        QSvgRenderer renderer;
        if (!drawing.isEmpty() && renderer.load(drawing)) {
            renderer.render(&painter, QRectF(0, 0, side, side));
        } else {
            // Second attempt through QIcon when no SVG file was found or it failed to load: Qt's
            // own theme lookup can also reach icons that the search by file name does not cover.
            const QIcon source = icon(symbolName);
            // Returns before anything is cached, so a symbol without an icon is tried again on the
            // next request. Callers have to expect a null pixmap.
            if (source.isNull())
                return {};
            source.paint(&painter, QRect(0, 0, side, side));
        }
        // The drawing's shape in one colour, like a glyph of a font.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn keeps the alpha already drawn and takes the colour from the fill: a
        // half-covered edge pixel becomes the given colour at half its opacity, and empty pixels
        // stay empty. The colours of the source icon are lost entirely.
        painter.fillRect(image.rect(), color);
    }
    result = QPixmap::fromImage(std::move(image));
    // Set only after drawing, which worked in device pixels. From here on, 24 pixels at a ratio of
    // 1.5 count as 16 logical units wherever the pixmap is drawn.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon menuIcon(const QString& symbolName)
{
    constexpr int side = 16;
    QIcon result;
    // Each mode gets its own pixmap because QIcon would otherwise derive the missing ones from the
    // normal one through the widget style, and disabled entries would not get the theme's tertiary
    // text colour. For an unknown symbol the pixmaps are null, addPixmap ignores them, and the
    // icon stays null.
    result.addPixmap(pixmap(symbolName, side, QMTheme::Palette::textPrimary()), QIcon::Normal);
    result.addPixmap(pixmap(symbolName, side, QMTheme::Palette::textPrimary()), QIcon::Active);
    result.addPixmap(pixmap(symbolName, side, QMTheme::Palette::textTertiary()), QIcon::Disabled);
    return result;
}

void paint(QPainter& painter, const QString& symbolName, const QRectF& frame, double fontSize, const QColor& color)
{
    const int size = pixelSize(fontSize);
    // The ratio comes from the device being painted on, so the glyph matches that screen's
    // resolution. This requires an active painter, since an inactive one has no device to ask.
    const QPixmap glyph = pixmap(symbolName, size, color, painter.device()->devicePixelRatioF());
    if (glyph.isNull())
        return;
    // Centres the glyph in the frame, whose own size neither scales nor clips it. Dividing by 2.0
    // keeps the half for odd sizes, and the corner is then rounded to whole units so that the
    // glyph is not smeared between pixels: centre 20.25 with size 16 gives 12.25, drawn at 12.
    const QPointF topLeft(frame.center().x() - size / 2.0, frame.center().y() - size / 2.0);
    painter.drawPixmap(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), glyph);
}

} // namespace SymbolIcon
