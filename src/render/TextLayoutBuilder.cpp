#include "render/TextLayoutBuilder.h"

#include "platform/font/FontLookup.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/Image.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace TextLayoutBuilder {
namespace {

// Sizes come from project files. Beyond these the text could not be drawn
// into any bitmap anyway, and the font engine's fixed-point arithmetic
// would overflow.
constexpr double largestFontSize = 16384;
constexpr double largestLetterSpacing = 16384;
// A font size that is not a positive number draws at the usual size.
constexpr double defaultFontSize = 12;

double fontSizeOf(const TextContent& text)
{
    return text.fontSize > 0 ? std::min(text.fontSize, largestFontSize) : defaultFontSize;
}

// What a text's colour draws as: its components limited to 0…1; none when
// a component is not a number, and the caller's fallback applies.
std::optional<QColor> drawingColor(const QMColor& colour)
{
    if (!std::isfinite(colour.red) || !std::isfinite(colour.green) || !std::isfinite(colour.blue)
        || !std::isfinite(colour.alpha))
        return std::nullopt;
    const auto unit = [](double v) { return float(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(colour.red), unit(colour.green), unit(colour.blue), unit(colour.alpha));
}

// The text with its line breaks (CR, LF or CR LF) as line separators, which
// is what breaks a line in a text layout. Since CR LF is one character
// before and after, character boundaries carry over.
struct LineBrokenText {
    QString string;
    // `original` code-unit index of a character boundary → index in `string`.
    qsizetype indexOf(const QString& original, qsizetype index) const
    {
        qsizetype removed = 0;
        for (qsizetype i = 0; i + 1 < index; ++i) {
            if (original[i] == QLatin1Char('\r') && original[i + 1] == QLatin1Char('\n'))
                ++removed;
        }
        return index - removed;
    }
};

LineBrokenText lineBroken(const QString& string)
{
    LineBrokenText result;
    result.string.reserve(string.size());
    for (qsizetype i = 0; i < string.size(); ++i) {
        const QChar c = string[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result.string.append(QChar(QChar::LineSeparator));
            if (c == QLatin1Char('\r') && i + 1 < string.size() && string[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            result.string.append(c);
        }
    }
    return result;
}

// The code-unit index where character `n` of `string` begins; the length
// when there are n characters or fewer.
qsizetype characterStart(const QString& string, qint64 n)
{
    if (n <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    qint64 seen = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (++seen == n)
            return at;
    }
    return string.size();
}

qint64 characterCount(const QString& string)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    qint64 count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace
} // namespace TextLayoutBuilder

// The resolution Qt lays text out at when no device is given. Exported by
// Qt's GUI library, though not declared in a public header.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace TextLayoutBuilder {
namespace {

// The text laid out in lines from the top, each line placed within
// `alignWidth` by the text's alignment.
struct Layout {
    std::unique_ptr<QTextLayout> layout;
    double width = 0;  // of the widest line
    double height = 0; // every line and the spacing between them
};

// Text is laid out without a device, at Qt's own resolution, for which
// font() sizes the font: at any other resolution Qt drops the letter
// spacing.
Layout layOut(const StyledText& text, std::optional<double> wrapWidth, std::optional<double> alignWidth)
{
    Layout result;
    result.layout = std::make_unique<QTextLayout>(text.string, text.font);
    if (text.string.isEmpty())
        return result;
    QTextOption option;
    option.setWrapMode(wrapWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft);
    QTextLayout& layout = *result.layout;
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const double lineWidth = wrapWidth ? std::max(0.0, *wrapWidth) : std::numeric_limits<double>::max();
    const double spacing = std::max(0.0, text.lineSpacing);
    std::vector<QTextLine> lines;
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        if (!lines.empty())
            y += spacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        result.width = std::max(result.width, line.naturalTextWidth());
        lines.push_back(line);
    }
    layout.endLayout();
    result.height = y;
    if (alignWidth && !(text.alignment & Qt::AlignLeft)) {
        const double share = text.alignment & Qt::AlignHCenter ? 0.5 : 1.0;
        for (QTextLine& line : lines)
            line.setPosition(QPointF((*alignWidth - line.naturalTextWidth()) * share, line.position().y()));
    }
    return result;
}

// The visible glyphs of the laid-out text, filled and outlined, drawn with
// the painter's transform. With `asOutlines` glyphs are always filled as
// outlines, never from the font's cache of glyph bitmaps: a painter that
// scales then puts them exactly where the layout does, where the cache
// would round each glyph's position to whole device pixels.
void drawGlyphs(const StyledText& text, const QTextLayout& layout, QPainter& painter, QPointF origin, bool asOutlines)
{
    if (text.hiddenFrom <= 0)
        return;
    const std::optional<double> stroke = text.strokeWidthPercent ? std::optional(text.strokeWidth()) : std::nullopt;
    QPen outlinePen(text.strokeColor, stroke.value_or(0), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outlinePen.setMiterLimit(5);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.textStart() >= text.hiddenFrom)
            break;
        const int length =
            int(std::min<qsizetype>(line.textStart() + line.textLength(), text.hiddenFrom)) - line.textStart();
        for (const QGlyphRun& run : line.glyphRuns(line.textStart(), length)) {
            if (!stroke && !asOutlines) {
                painter.setPen(text.foreground);
                painter.drawGlyphRun(origin, run);
                continue;
            }
            // Filled, then outlined along the glyph edges: the outline
            // covers half its width of the fill.
            QPainterPath glyphs;
            glyphs.setFillRule(Qt::WindingFill);
            const QRawFont font = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g)
                glyphs.addPath(font.pathForGlyph(indexes[g]).translated(origin + positions[g]));
            painter.fillPath(glyphs, text.foreground);
            if (stroke)
                painter.strokePath(glyphs, outlinePen);
        }
    }
}

// Turns the black silhouette of a blurred alpha into the shadow's colour.
void tint(imaging::Pixel* pixels, int count, imaging::Pixel colour)
{
    const int r = imaging::redOf(colour), g = imaging::greenOf(colour), b = imaging::blueOf(colour),
              a = imaging::alphaOf(colour);
    for (int i = 0; i < count; ++i) {
        const int coverage = imaging::alphaOf(pixels[i]);
        pixels[i] = imaging::makePixel(imaging::multiplyChannels(r, coverage), imaging::multiplyChannels(g, coverage),
                                       imaging::multiplyChannels(b, coverage), imaging::multiplyChannels(a, coverage));
    }
}

imaging::Pixel premultiplied(const QColor& colour)
{
    return imaging::Pixel(qPremultiply(colour.rgba()));
}

} // namespace

double StyledText::strokeWidth() const
{
    return strokeWidthPercent ? std::abs(*strokeWidthPercent) / 100 * fontSize : 0.0;
}

bool fontsAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QFont font(const TextContent& text)
{
    QFont font;
    if (const std::optional<FontLookup::Face> face = FontLookup::faceNamed(text.fontName)) {
        font.setFamilies({face->family});
        font.setStyleName(face->style);
        // A family that several foundries install (the Type 1 and OpenType
        // files of one typeface) may lack the style in the foundry Qt tries
        // first; the weight and slant then still find the face.
        font.setWeight(QFont::Weight(std::clamp(qRound(face->weight), 1, 1000)));
        font.setItalic(face->isSlanted);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleName(QString());
        font.setBold(true);
    }
    // A point of text is a pixel of the picture.
    font.setPointSizeF(fontSizeOf(text) * 72 / qt_defaultDpiY());
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    const double kern = std::isfinite(text.letterSpacing)
                          ? std::clamp(text.letterSpacing, -largestLetterSpacing, largestLetterSpacing)
                          : 0.0;
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

StyledText attributedString(const TextContent& text)
{
    StyledText styled;
    styled.string = lineBroken(text.string).string;
    styled.font = font(text);
    styled.fontSize = fontSizeOf(text);
    switch (text.alignment) {
    case TextContent::Alignment::left:
        styled.alignment = Qt::AlignLeft;
        break;
    case TextContent::Alignment::center:
        styled.alignment = Qt::AlignHCenter;
        break;
    case TextContent::Alignment::right:
        styled.alignment = Qt::AlignRight;
        break;
    }
    styled.lineSpacing = std::isfinite(text.lineSpacing) ? text.lineSpacing : 0.0;
    styled.foreground = drawingColor(text.color).value_or(Qt::white);
    if (text.hasStroke()) {
        styled.strokeColor = drawingColor(text.strokeColor).value_or(Qt::black);
        styled.strokeWidthPercent = -(text.strokeWidth / std::max(1.0, text.fontSize) * 100);
    }
    if (text.hasShadow) {
        // A colour that cannot be drawn leaves the usual shadow: black at a third.
        styled.shadow = StyledText::Shadow{drawingColor(text.shadowColor).value_or(QColor(0, 0, 0, 85)),
                                           QPointF(text.shadowOffset.x, text.shadowOffset.y), text.shadowBlur};
    }
    styled.hiddenFrom = styled.string.size();
    return styled;
}

StyledText attributedString(const TextContent& text, qint64 revealedCharacters)
{
    StyledText styled = attributedString(text);
    if (revealedCharacters >= characterCount(text.string))
        return styled;
    const qsizetype start = characterStart(text.string, revealedCharacters);
    styled.hiddenFrom = lineBroken(text.string).indexOf(text.string, start);
    return styled;
}

double padding(const TextContent& text)
{
    double p = text.hasBackground() ? std::max(0.0, text.backgroundPadding) : 0.0;
    if (text.hasStroke())
        p = std::max(p, 2 * text.strokeWidth);
    if (text.hasShadow)
        p = std::max(p, 2 * text.shadowBlur + std::max(std::abs(text.shadowOffset.x), std::abs(text.shadowOffset.y)));
    return std::ceil(p);
}

qint64 revealedCount(double percent, const QString& string)
{
    const qint64 n = characterCount(string);
    if (n == 0)
        return 0;
    // A percentage that is not a number shows the whole text.
    if (percent >= 100 || std::isnan(percent))
        return n;
    if (percent <= 0)
        return 0;
    return std::clamp<qint64>(qint64(std::ceil(percent / 100 * double(n))), 0, n);
}

QSizeF boundingSize(const StyledText& text, std::optional<double> maxWidth)
{
    if (maxWidth && std::isnan(*maxWidth))
        maxWidth.reset();
    const Layout laidOut = layOut(text, maxWidth, std::nullopt);
    return {laidOut.width, laidOut.height};
}

QSizeF measure(const TextContent& text, std::optional<double> maxWidth)
{
    const QSizeF bounds = boundingSize(attributedString(text), maxWidth);
    const double p = padding(text);
    return {std::ceil(bounds.width()) + 2 * p, std::ceil(bounds.height()) + 2 * p};
}

TextFrame frame(const TextContent& text, const StyledText& styled)
{
    TextFrame result;
    if (text.boxSize)
        result.wrapWidth = std::max(1.0, text.boxSize->width);
    const QSizeF bounds = boundingSize(styled, result.wrapWidth);
    double width = std::max(1.0, std::ceil(bounds.width()));
    double height = std::max(1.0, std::ceil(bounds.height()));
    if (text.boxSize) {
        // The box's width is used exactly; its height only ever adds room.
        width = *result.wrapWidth;
        if (text.boxSize->height > 0)
            height = std::max(height, text.boxSize->height);
    }
    const double p = padding(text);
    result.size = QSizeF(width + 2 * p, height + 2 * p);
    result.textRect = QRectF(p, p, width, height);
    return result;
}

void draw(const StyledText& text, QPainter& painter, const QRectF& rect, std::optional<double> wrapWidth, double scale)
{
    const Layout laidOut = layOut(text, wrapWidth, rect.width());
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (!text.shadow || text.hiddenFrom <= 0) {
        drawGlyphs(text, *laidOut.layout, painter, rect.topLeft(), scale != 1);
        painter.restore();
        return;
    }

    // The shadow is cast by what is drawn of the glyphs, fill and outline
    // together: drawn apart, its alpha blurred and tinted, and laid under.
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    QImage ink(device.size(), QImage::Format_ARGB32_Premultiplied);
    if (ink.isNull()) {
        painter.restore();
        return;
    }
    ink.fill(Qt::transparent);
    {
        QPainter inkPainter(&ink);
        inkPainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        inkPainter.setTransform(painter.transform());
        drawGlyphs(text, *laidOut.layout, inkPainter, rect.topLeft(), scale != 1);
    }
    const StyledText::Shadow& shadow = *text.shadow;
    const imaging::Pixel colour = premultiplied(shadow.color);
    // In the y-up space of the image pipeline the offset keeps its sign.
    const QPoint offset(int(std::lround(std::clamp(shadow.offset.x() * scale, -1e6, 1e6))),
                        int(std::lround(std::clamp(shadow.offset.y() * scale, -1e6, 1e6))));
    const imaging::Image glyphs = imaging::Image::fromQImage(ink);
    // The blur radius is twice the deviation of the blur.
    const double deviation = std::isfinite(shadow.blurRadius) ? shadow.blurRadius / 2 * scale : 0.0;
    imaging::Image cast;
    const QRect beneath = device.translated(-offset);
    if (deviation > 0) {
        imaging::BlurSteps steps;
        steps.alphaOnly = true;
        steps.after = [colour](int, int, imaging::Pixel* pixels, int count) { tint(pixels, count, colour); };
        cast = imaging::gaussianBlur(glyphs, deviation, beneath, steps);
    } else {
        QImage silhouette = ink.copy();
        for (int y = 0; y < silhouette.height(); ++y)
            tint(reinterpret_cast<imaging::Pixel*>(silhouette.scanLine(y)), silhouette.width(), colour);
        cast = imaging::Image::fromQImage(silhouette);
    }
    cast = cast.translated(offset).cropped(device);
    if (!cast.isEmpty()) {
        const QRect at = cast.extent();
        painter.resetTransform();
        painter.drawImage(QPoint(at.x(), device.height() - at.y() - at.height()), cast.toQImage());
    }
    painter.resetTransform();
    painter.drawImage(QPoint(0, 0), ink);
    painter.restore();
}

} // namespace TextLayoutBuilder
