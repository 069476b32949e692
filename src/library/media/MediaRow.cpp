/*
 * Draws and hit-tests the row of one asset, and builds its menu and drag image. Unlike a layout
 * made from the rectangle alone, layout() here also reads the entry, because the width of the
 * length text decides where the add button and the name end. paint() must therefore get a Layout
 * made from the same entry, and it takes an empty duration rectangle as the sign that no length is
 * to be drawn. partAt() works on that Layout too, and its Part picks the text in tooltip() and
 * statusTip(). The row and the drag image share paintCovering() for their thumbnails.
 */
#include "library/media/MediaRow.h"

#include "ui/controls/PlainText.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace MediaRow {

namespace {

using namespace QMTheme;

constexpr double padding = Spacing::small;
// In a row of the declared height of 48, a box 32 high leaves 8 above and 8 below.
const QSizeF thumbnailSize(46, 32);
constexpr double addSide = 20;
constexpr double lineGap = 2;
// The opacity of a disabled button.
constexpr double disabledOpacity = 0.35;

// The row's texts, translated in the context "MediaRow".
struct MediaRowText {
    Q_DECLARE_TR_FUNCTIONS(MediaRow)
};

// `image` scaled to cover `frame`, centred, cut to a rounded rectangle.
void paintCovering(QPainter& painter, const QImage& image, const QRectF& frame, double radius)
{
    if (image.isNull())
        return;
    // Scales by the larger of the two ratios, so that no strip of the frame stays bare. A 400 by
    // 200 image in a 46 by 32 frame grows to 64 by 32, and 9 are cut off at the left and at the
    // right.
    const QSizeF covering = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(frame.center().x() - covering.width() / 2, frame.center().y() - covering.height() / 2,
                        covering.width(), covering.height());
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(frame, radius, radius);
    // This replaces any clip the painter already had, which the surrounding save and restore bring
    // back.
    painter.setClipPath(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace

// Works inwards from both ends: the thumbnail from the left, then the length and the button from
// the right, and the text gets what is left between them. For a still the button ends one padding
// from the row's edge. With a length text 27.4 wide the column is 28, so the button ends 28 plus
// two paddings from the edge.
Layout layout(const QRectF& row, const MediaBrowserEntry& entry)
{
    Layout l;
    l.row = row;
    const double middle = row.center().y();
    l.thumbnail = QRectF(QPointF(row.left() + padding, middle - thumbnailSize.height() / 2), thumbnailSize);
    double right = row.right() - padding;
    if (!entry.asset.isStill()) {
        // Measured in the font that paint() draws the length with; the two have to change
        // together. Rounding the width up keeps a fraction of a pixel from cutting the text.
        const double width = QFontMetricsF(Typography::value()).horizontalAdvance(durationText(entry.asset.duration));
        l.duration =
            QRectF(right - std::ceil(width), row.top() + padding, std::ceil(width), row.height() - 2 * padding);
        right = l.duration.left() - padding;
    }
    l.addButton = QRectF(right - addSide, middle - addSide / 2, addSide, addSide);
    const double textLeft = l.thumbnail.right() + padding;
    // Stops at zero in a row too narrow for any text, so the rectangle never gets a negative
    // width.
    l.text = QRectF(textLeft, row.top() + padding, std::max(0.0, l.addButton.left() - padding - textLeft),
                    row.height() - 2 * padding);
    return l;
}

// The name, the facts, the length and the gaps all count as the body. The button is tested before
// the thumbnail, so it wins where a narrow row makes the two overlap.
Part partAt(const Layout& layout, const QPointF& point)
{
    if (!layout.row.contains(point))
        return Part::none;
    if (layout.addButton.contains(point))
        return Part::addButton;
    if (layout.thumbnail.contains(point))
        return Part::thumbnail;
    return Part::body;
}

QString durationText(const QMTime& duration)
{
    // The upper bound lies just below the largest qint64, about 9.22e18, because converting a
    // larger double would be undefined. A NaN or infinite length ends up as "0:00" as well.
    const double seconds = duration.seconds();
    // Lengths past what whole seconds can count, or below zero, read as none.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 && seconds < 9.2e18 ? qint64(std::trunc(seconds)) : 0;
    // Seconds are padded to two digits and minutes are not, with no hours split off: 125.9 is cut
    // to 125 and gives 2 and 5, so "2:05".
    return QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
}

// Paints back to front: background, thumbnail box, two text lines, add button, length. The outer
// save and restore keep the painter unchanged for the caller.
void paint(QPainter& painter, const Layout& l, const MediaBrowserEntry& entry, const std::optional<QImage>& thumbnail,
           bool addPressed)
{
    const MediaAsset& asset = entry.asset;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(entry.isSelected ? Palette::accentMuted() : Palette::panelElevated());
    painter.drawRoundedRect(l.row, Radius::small, Radius::small);

    // The thumbnail box.
    painter.setBrush(Palette::trackBackground());
    painter.drawRoundedRect(l.thumbnail, Radius::small, Radius::small);
    // No thumbnail and a null image are treated alike: the symbol of the asset's kind stands in.
    if (thumbnail && !thumbnail->isNull())
        paintCovering(painter, *thumbnail, l.thumbnail, Radius::small);
    else
        SymbolIcon::paint(painter, symbolName(asset.kind), l.thumbnail, 13, Palette::textTertiary());

    // The name over the facts, or over the missing mark.
    const QFont nameFont = Typography::labelStrong();
    const QFont lineFont = Typography::label();
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF lineMetrics(lineFont);
    // The two lines are centred on the row as one block, as high as both fonts plus the gap,
    // whichever second line follows.
    const double textHeight = nameMetrics.height() + lineGap + lineMetrics.height();
    const double top = l.row.center().y() - textHeight / 2;
    const QRectF nameRect(l.text.left(), top, l.text.width(), nameMetrics.height());
    const QRectF lineRect(l.text.left(), nameRect.bottom() + lineGap, l.text.width(), lineMetrics.height());
    painter.setFont(nameFont);
    painter.setPen(Palette::textPrimary());
    // Eliding in the middle keeps both the beginning and the end of a long name readable.
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(asset.name, Qt::ElideMiddle, nameRect.width()));
    painter.setFont(lineFont);
    if (entry.isMissing) {
        const QString missing = MediaRowText::tr("Missing");
        // The symbol is sized from the font's pixel size. QFont reports -1 there for a font set in
        // points, so this relies on Typography::label() being set in pixels.
        const double side = SymbolIcon::pixelSize(lineFont.pixelSize());
        const QRectF symbol(lineRect.left(), lineRect.center().y() - side / 2, side, side);
        SymbolIcon::paint(painter, QStringLiteral("exclamationmark.triangle.fill"), symbol, lineFont.pixelSize(),
                          Palette::warning());
        painter.setPen(Palette::warning());
        // The text starts after the symbol and a tight gap, and the same amount comes off the
        // width it is elided to; the two must stay equal or the text would run past the column.
        painter.drawText(lineRect.adjusted(side + Spacing::tight, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         lineMetrics.elidedText(missing, Qt::ElideRight, lineRect.width() - side - Spacing::tight));
    } else {
        painter.setPen(Palette::textTertiary());
        painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter,
                         lineMetrics.elidedText(asset.displaySubtitle(), Qt::ElideRight, lineRect.width()));
    }

    // The add button, dimmed while it cannot be used.
    painter.save();
    // Missing wins over pressed, so a button that cannot be used shows no reaction to a press. The
    // inner save and restore end the dimming here, and the length after it is drawn at full
    // strength.
    painter.setOpacity(entry.isMissing ? disabledOpacity : addPressed ? 0.6 : 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::panelBackground());
    painter.drawRoundedRect(l.addButton, 4, 4);
    SymbolIcon::paint(painter, QStringLiteral("plus"), l.addButton, 10, Palette::textSecondary());
    painter.restore();

    // layout() leaves this rectangle empty for stills.
    if (!l.duration.isEmpty()) {
        painter.setFont(Typography::value());
        painter.setPen(Palette::textTertiary());
        painter.drawText(l.duration, Qt::AlignRight | Qt::AlignVCenter, durationText(asset.duration));
    }
    painter.restore();
}

// The body shows where the file lies, while the thumbnail and the button repeat their status tip.
// Outside the row the text is empty.
QString tooltip(const MediaBrowserEntry& entry, Part part)
{
    switch (part) {
    case Part::thumbnail:
    case Part::addButton:
        return statusTip(entry, part);
    case Part::body:
        return entry.asset.path;
    case Part::none:
        break;
    }
    return {};
}

QString statusTip(const MediaBrowserEntry& entry, Part part)
{
    // The text depends on the part alone.
    Q_UNUSED(entry);
    switch (part) {
    case Part::thumbnail:
        return MediaRowText::tr("Drag onto the timeline or a folder");
    case Part::addButton:
        return MediaRowText::tr("Add this media to the timeline at the playhead");
    case Part::body:
        return MediaRowText::tr("Double-click to add at the playhead · drag onto the timeline or a folder");
    case Part::none:
        break;
    }
    return {};
}

// Builds the menu for the entry as it is now and leaves showing it to the caller. A missing asset
// has Preview and Add disabled and gains Relink, while moving and removing stay possible. The menu
// lives until it or its parent is deleted.
QMenu* contextMenu(const MediaBrowserEntry& entry, const std::vector<MediaFolder>& folders, const Callbacks& callbacks,
                   QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mediaRowMenu"));
    const auto add = [](QMenu* into, const QString& title, const std::function<void()>& action, bool enabled) {
        QAction* item = into->addAction(title);
        item->setEnabled(enabled);
        // The item's own menu is the connection's context, so the connection ends with it. The
        // callback is copied because the one passed in may be gone by the time the item is chosen,
        // and an unset one is skipped, since calling it would throw.
        QObject::connect(item, &QAction::triggered, into, [action] {
            if (action)
                action();
        });
        return item;
    };
    const bool missing = entry.isMissing;
    if (callbacks.onPreview)
        add(menu, MediaRowText::tr("Preview…"), callbacks.onPreview, !missing);
    add(menu, MediaRowText::tr("Add to Timeline"), callbacks.onAdd, !missing);
    if (missing)
        add(menu, MediaRowText::tr("Relink Media..."), callbacks.onRelink, true);
    if (callbacks.onMoveToFolder) {
        menu->addSeparator();
        QMenu* move = menu->addMenu(MediaRowText::tr("Move to Folder"));
        move->setObjectName(QStringLiteral("moveToFolderMenu"));
        // A copy for the lambdas below, which outlive this call and so must not refer to
        // `callbacks`.
        const auto moveTo = callbacks.onMoveToFolder;
        // The place where the asset already lies is disabled. For an asset in folder B, the root
        // and folder A can be chosen and B cannot; for one in no folder, only the root is
        // disabled, because an empty optional differs from every folder's id.
        add(
            move, MediaRowText::tr("Library Root"), [moveTo] { moveTo(std::nullopt); },
            entry.asset.folderID.has_value());
        if (!folders.empty())
            move->addSeparator();
        for (const MediaFolder& folder : folders) {
            // The id is captured by value, since `folder` refers into a list that need not exist
            // once the menu is open.
            add(
                move, menuItemText(folder.name), [moveTo, id = folder.id] { moveTo(id); },
                entry.asset.folderID != folder.id);
        }
    }
    menu->addSeparator();
    add(menu, MediaRowText::tr("Remove from Project"), callbacks.onRemove, true);
    return menu;
}

// Builds a real widget, laid out but never shown here, for the caller to render. It has no parent,
// so the caller owns it and must delete it.
QWidget* dragPreview(const MediaAsset& asset, const std::optional<QImage>& thumbnail)
{
    auto* preview = new QWidget;
    // Even if the widget is shown, Qt then keeps it off the screen.
    preview->setAttribute(Qt::WA_DontShowOnScreen);
    QPalette colours = preview->palette();
    colours.setColor(QPalette::Window, Palette::panelElevated());
    colours.setColor(QPalette::WindowText, Palette::textPrimary());
    preview->setPalette(colours);
    // Without this a child widget would not paint the Window colour set above.
    preview->setAutoFillBackground(true);
    preview->setFont(Typography::label());
    auto* row = new QHBoxLayout(preview);
    row->setContentsMargins(int(Spacing::small), int(Spacing::small), int(Spacing::small), int(Spacing::small));
    row->setSpacing(int(Spacing::tight));

    auto* picture = new QLabel(preview);
    if (thumbnail && !thumbnail->isNull()) {
        // Starts transparent, so the corners outside the rounded clip let the preview's background
        // through.
        QImage box(34, 24, QImage::Format_ARGB32_Premultiplied);
        box.fill(Qt::transparent);
        QPainter painter(&box);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCovering(painter, *thumbnail, QRectF(0, 0, 34, 24), 3);
        // Ends the painting before the image is read for the pixmap.
        painter.end();
        picture->setPixmap(QPixmap::fromImage(box));
    } else {
        const int side = SymbolIcon::pixelSize(Typography::label().pixelSize());
        picture->setPixmap(SymbolIcon::pixmap(symbolName(asset.kind), side, Palette::textPrimary()));
    }
    row->addWidget(picture);
    auto* name = new QLabel(asset.name, preview);
    // Keeps a name that looks like HTML from being read as rich text.
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name);
    // Gives the widget the size its layout asks for now, as no show event will do it.
    preview->adjustSize();
    return preview;
}

} // namespace MediaRow
