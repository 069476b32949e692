#pragma once

// What the asset inspector and the file inspector build alike: the header
// at the top (the kind's symbol, the name elided in the middle, a subtitle
// line under it), the selectable value of a detail row, the push buttons of
// their action sections, and the symbol and size texts they show.

#include "model/project/MediaAsset.h"

#include <QString>

#include <optional>

class InspectorSection;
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
