#pragma once

// What the asset inspector and the file inspector build alike: the header
// at the top (the kind's symbol, the name elided in the middle, a subtitle
// line under it), the preview box and the stills it shows, the selectable
// value of a detail row, the push buttons of their action sections, and the
// symbol and size texts they show.

#include "model/project/MediaAsset.h"

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class InspectorSection;
class MediaPreview;
class MediaPreviewPlayer;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class SymbolLabel;

class ElidedLabel;

namespace mediaparts {

struct Header {
    QWidget* widget = nullptr;
    // The header's lines, for an inspector's own lines under the subtitle.
    QVBoxLayout* lines = nullptr;
    SymbolLabel* symbol = nullptr;
    ElidedLabel* name = nullptr;
    QLabel* subtitle = nullptr;
};

// Named "<prefix>Header", its name "<prefix>HeaderName" and its subtitle
// `subtitleName`; on the panel header's grey at half opacity.
Header makeHeader(const QString& prefix, const QString& subtitleName);

// The "Preview" section's picture: a tile 160 pixels high, as wide as it
// is offered, named "previewBox" (its children "previewBoxSpinner",
// "previewBoxMessage", "previewBoxPlayer" and "previewBoxSymbol").
inline constexpr int previewHeight = 160;
MediaPreview* previewBox(MediaPreviewPlayer& player);

// The largest still the box draws, in its own (logical) pixels: as high as
// the box, and wide enough for any panel. A larger picture is read reduced
// to fit this, so that neither the worker nor painting ever handles it at
// full size.
inline constexpr QSize largestPreviewStill{2048, previewHeight};
// The still read for showing on a screen of `devicePixelRatio`: upright,
// reduced to fit largestPreviewStill in device pixels (never enlarged), read
// on a background worker (see BackgroundWork). A JPEG is decoded straight
// at a fraction of its size; vector files are drawn at the size shown. Null
// when the file cannot be read.
QFuture<QImage> decodePreviewStill(const QString& path, qreal devicePixelRatio = 1);

// A row titled `title` in `section` whose value, named `name`, can be
// selected with the mouse; the value is returned.
ElidedLabel* addDetail(InspectorSection* section, const QString& title, const char* name);

// A push button named `name` that keeps its own width.
QPushButton* actionButton(const QString& title, const char* name);

// "film", "waveform" or "photo" by kind; "doc" for no media.
QString kindSymbol(const std::optional<MediaKind>& kind);

// A side in whole pixels, cut toward zero; "—" for one without a whole
// 64-bit value.
QString sideText(double side);

} // namespace mediaparts
