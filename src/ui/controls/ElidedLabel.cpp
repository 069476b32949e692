#include "ui/controls/ElidedLabel.h"

#include "ui/controls/SheetWidgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace {

// The whole text's advance is rounded to a whole pixel: a pixel to spare
// keeps a text shown at its own asked-for width from being cut.
constexpr int spareWidth = 1;

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : ElidedLabel(Qt::ElideRight, parent)
{
}

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

ElidedLabel::ElidedLabel(const QFont& font, const QColor& color, Qt::TextElideMode mode, QWidget* parent)
    : ElidedLabel(mode, parent)
{
    setFont(font);
    sheetwidgets::setTextColor(this, color);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    m_fullAdvance = -1;
    updateGeometry();
    refresh();
}

void ElidedLabel::setMaximumLines(int lines, LineRoom room)
{
    m_maximumLines = std::max(1, lines);
    m_lineRoom = room;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(hasHeightForWidth());
    // A fixed height would hold the label to a single line's.
    if (hasHeightForWidth() && policy.verticalPolicy() == QSizePolicy::Fixed)
        policy.setVerticalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
    if (room == LineRoom::always)
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    updateGeometry();
    refresh();
}

void ElidedLabel::setReadableWidth(int width)
{
    m_readableWidth = width;
    updateGeometry();
}

void ElidedLabel::setHoverText(const QString& text)
{
    m_hoverText = text;
    refresh();
}

int ElidedLabel::fullAdvance() const
{
    if (m_fullAdvance < 0)
        m_fullAdvance = fontMetrics().horizontalAdvance(m_fullText);
    return m_fullAdvance;
}

QStringList ElidedLabel::linesFor(int width, bool* cut) const
{
    const QFontMetrics metrics = fontMetrics();
    if (m_maximumLines <= 1 || width <= 0) {
        // Shaping the text again to cut it is most of what a label costs:
        // one that fits is shown as it is.
        const QString line =
            m_maximumLines <= 1 && fullAdvance() < width ? m_fullText : metrics.elidedText(m_fullText, m_mode, width);
        if (cut)
            *cut = line != m_fullText;
        return {line};
    }
    QStringList lines;
    bool shortened = false;
    QTextLayout layout(m_fullText, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == m_maximumLines) {
            // The last line shown holds the rest, cut at its end.
            const QString rest = m_fullText.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            shortened = lines.back() != rest;
            break;
        }
        lines << m_fullText.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (cut)
        *cut = shortened;
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int lines = m_lineRoom == LineRoom::always ? m_maximumLines : 1;
    const int height = lines > 1 ? lines * fontMetrics().lineSpacing() : fontMetrics().height();
    return QSize(fullAdvance() + spareWidth + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for a letter or two and the ellipsis, unless told otherwise.
    const int least =
        m_readableWidth >= 0 ? m_readableWidth : fontMetrics().horizontalAdvance(QStringLiteral("Mi\u2026"));
    const QSize hint = sizeHint();
    return QSize(std::min(least, hint.width()), hint.height());
}

int ElidedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int lines = int(linesFor(width - margins.left() - margins.right(), nullptr).size());
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_fullAdvance = -1;
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        refresh();
    }
}

QStringList ElidedLabel::shownLines(bool* cut) const
{
    // Until a layout has given the label its width the whole text stands;
    // the first size it gets shortens it if need be.
    if (!testAttribute(Qt::WA_Resized)) {
        if (cut)
            *cut = false;
        return {m_fullText};
    }
    return linesFor(contentsRect().width(), cut);
}

QString ElidedLabel::displayedText() const
{
    return shownLines(nullptr).join(QLatin1Char('\n'));
}

bool ElidedLabel::isElided() const
{
    bool cut = false;
    shownLines(&cut);
    return cut;
}

void ElidedLabel::refresh()
{
    bool cut = false;
    const QString shown = shownLines(&cut).join(QLatin1Char('\n'));
    if (shown != text())
        QLabel::setText(shown);
    if (!m_hoverText.isEmpty())
        setToolTip(m_hoverText);
    else
        setToolTip(cut ? m_fullText : QString());
}
