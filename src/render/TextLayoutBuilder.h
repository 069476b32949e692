#pragma once

// Lays out the text of a text layer: its font, its styled text, the margin
// its background, outline and shadow need, its measured size, and the
// type-on reveal. The picture of a text layer and its measured bounds both
// come from here, so they follow the same rules. Stateless; any thread may
// call it (fonts need the GUI application to exist).
//
// A character here is what a reader sees as one: an extended grapheme
// cluster, not a code unit.

#include "model/layer/TextContent.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextOption>

#include <optional>

class QPainter;

namespace TextLayoutBuilder {

// The text with everything that says how it is drawn.
struct StyledText {
    // The characters, every line break as a line separator.
    QString string;
    QFont font;          // sized so that a point is a pixel; letter spacing included
    double fontSize = 0; // points
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineSpacing = 0; // extra space between lines, points
    QColor foreground;
    // The outline, as a percentage of the font size; negative means the
    // glyphs are filled and outlined. Absent without an outline.
    std::optional<double> strokeWidthPercent;
    QColor strokeColor;
    struct Shadow {
        QColor color;
        QPointF offset; // y up
        double blurRadius = 0;
    };
    std::optional<Shadow> shadow;
    // Where the invisible characters begin in `string` (type-on); its length
    // when every character shows. Hidden characters keep their place.
    qsizetype hiddenFrom = 0;

    // The outline's width in points.
    double strokeWidth() const;
};

// Whether fonts can be reached: they need the GUI application. Without it
// text has no picture and no size.
bool fontsAvailable();

// The font at the text's size, one pixel per point (its pixel size is the
// text's font size).
QFont font(const TextContent& text);
StyledText attributedString(const TextContent& text);
// Everything after the first `revealedCharacters` characters invisible;
// a negative count hides all, a count at or above the length hides none.
StyledText attributedString(const TextContent& text, qint64 revealedCharacters);
// The margin kept on every side of the text: whole points, never negative.
double padding(const TextContent& text);
// How many characters `percent` (0…100) of `string` shows: any positive
// percentage at least one, 100 or more all of them.
qint64 revealedCount(double percent, const QString& string);
// The laid-out size of the whole text plus the padding on both sides,
// wrapped at `maxWidth` when given and on unbounded lines otherwise.
QSizeF measure(const TextContent& text, std::optional<double> maxWidth);

// Where a text's picture puts its text: the picture's size, and the
// rectangle (y up, from the picture's bottom-left) the text is drawn in,
// with the width it wraps at. A box sets the width exactly and the height
// as a minimum; every reveal of a text has the same frame.
struct TextFrame {
    QSizeF size;
    QRectF textRect;
    std::optional<double> wrapWidth;
};
TextFrame frame(const TextContent& text, const StyledText& styled);

// The bounding size of the laid-out text, without padding, wrapped at
// `maxWidth` when given.
QSizeF boundingSize(const StyledText& text, std::optional<double> maxWidth);
// Draws the visible characters with their outline and shadow into the
// rectangle (top-left, y down, in the painter's units): wrapped at
// `wrapWidth` when given, each line aligned within the rectangle's width.
// A painter that draws `scale` device pixels per unit (a text drawn at a
// reduced preview size) casts the shadow's offset and blur scaled alike.
void draw(const StyledText& text, QPainter& painter, const QRectF& rect, std::optional<double> wrapWidth,
          double scale = 1);

} // namespace TextLayoutBuilder
