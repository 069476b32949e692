/*
 * Shows a transcript message as a styled label and places it within its row. The bubble measures
 * its unwrapped text once and keeps the size as its hint; the row narrows that to the room it has
 * and remembers the resulting rectangle for one width. Resizing the row applies the rectangle,
 * which takeMeasuredSize can supply beforehand.
 */
#include "assistant/chat/AIChatBubble.h"

#include "ui/theme/Theme.h"

#include <QResizeEvent>

#include <algorithm>

using Kind = AIChatDisplayMessage::Kind;

namespace {

constexpr int bubbleInset = QMTheme::PixelSpacing::small;

} // namespace

AIChatBubble::AIChatBubble(const AIChatDisplayMessage& message, QWidget* parent) : QLabel(parent), m_kind(message.kind)
{
    using namespace QMTheme;
    setObjectName(QStringLiteral("bubble"));
    // Replies and errors come from a service: never read as markup.
    setTextFormat(Qt::PlainText);
    setText(message.text);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFont(Typography::label());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The padding here is the `bubbleInset` that sizeHint adds on both sides; the two must change
    // together or lines wrap too early.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: %3px; padding: %4px; }")
                      .arg(css(foreground(m_kind)), css(background(m_kind)))
                      .arg(Radius::small)
                      .arg(bubbleInset));
}

void AIChatBubble::setMessageText(const QString& text)
{
    if (text == this->text())
        return;
    // Dropped before setText, which can prompt a layout to ask for the hint again and would
    // otherwise get the old text's size.
    m_sizeHint.reset();
    setText(text);
}

QSize AIChatBubble::sizeHint() const
{
    // Only setMessageText empties this cache, so font and style must be settled before the first
    // call.
    if (m_sizeHint)
        return *m_sizeHint;
    int widest = 0;
    const QFontMetrics metrics(font());
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Selectable text is laid out in a document with margins of its own (4
    // pixels a side), and wraps early by a character; one line stays one.
    const int width = widest + 2 * bubbleInset + 8 + metrics.averageCharWidth() + 2;
    // If the longest line takes 100 pixels, the inset is 8 and an average character 7, the width
    // is 100 + 16 + 8 + 7 + 2 = 133.
    m_sizeHint = QSize(width, heightForWidth(width));
    return *m_sizeHint;
}

QColor AIChatBubble::foreground(Kind kind)
{
    using namespace QMTheme::Palette;
    switch (kind) {
    case Kind::user:
    case Kind::assistant:
        return textPrimary();
    case Kind::error:
        return danger();
    case Kind::tool:
    case Kind::status:
        break;
    }
    return textSecondary();
}

QColor AIChatBubble::background(Kind kind)
{
    using namespace QMTheme::Palette;
    switch (kind) {
    case Kind::user:
        return accentMuted();
    case Kind::assistant:
        return panelElevated();
    case Kind::error:
        return QMTheme::withAlpha(danger(), 0.15);
    case Kind::tool:
    case Kind::status:
        break;
    }
    return QColor(Qt::transparent);
}

AIChatRow::AIChatRow(const AIChatDisplayMessage& message, QWidget* parent)
    : QWidget(parent), m_id(message.id()), m_bubble(new AIChatBubble(message, this))
{
    setObjectName(QStringLiteral("chatRow"));
    // The style sheet's padding counts in the bubble's measurements.
    m_bubble->ensurePolished();
}

QRect AIChatRow::bubblePlace(const AIChatBubble& bubble, int width)
{
    // Never wider than leaves `freeSide` free: the bubble wraps first.
    const QSize natural = bubble.sizeHint();
    // A natural width of 300 in a row of 240 is cut to 200, and a user's bubble then starts at x =
    // 40. In a row of 40 or less the room is zero or negative, and the width stays at 1.
    const int bubbleWidth = std::max(1, std::min(natural.width(), width - freeSide));
    const int x = bubble.kind() == Kind::user ? width - bubbleWidth : 0;
    // At its natural width the height is the one measured for the hint.
    return QRect(x, 0, bubbleWidth,
                 bubbleWidth == natural.width() ? natural.height() : bubble.heightForWidth(bubbleWidth));
}

QRect AIChatRow::bubblePlace(int width) const
{
    // The initial width of -1 matches no real row, so the first call measures.
    if (width == m_measuredWidth)
        return m_measuredPlace;
    m_measuredPlace = bubblePlace(*m_bubble, width);
    m_measuredWidth = width;
    return m_measuredPlace;
}

void AIChatRow::takeMeasuredSize(int width, QSize bubbleSize)
{
    // Only the size is taken over, because the measuring bubble may be of another kind; the side
    // is worked out from this row's own. Call this before setGeometry, so that the resize finds
    // the place ready.
    const int x = m_bubble->kind() == Kind::user ? width - bubbleSize.width() : 0;
    m_measuredPlace = QRect(QPoint(x, 0), bubbleSize);
    m_measuredWidth = width;
}

void AIChatRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bubble->setGeometry(bubblePlace(width()));
}
