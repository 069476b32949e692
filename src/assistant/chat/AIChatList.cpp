#include "assistant/chat/AIChatList.h"

#include "assistant/chat/AIChatBubble.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/theme/Theme.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int chatListMargin = QMTheme::PixelSpacing::medium;
constexpr int chatListSpacing = QMTheme::PixelSpacing::small;
// The most bubble sizes kept for texts seen before.
constexpr qsizetype mostRememberedSizes = 4096;

} // namespace

AIChatList::AIChatList(QWidget* parent)
    : QScrollArea(parent), m_column(new QWidget(this)),
      m_measurer(std::make_unique<AIChatBubble>(AIChatDisplayMessage(AIChatDisplayMessage::Kind::status, QString())))
{
    using namespace QMTheme;
    setObjectName(QStringLiteral("messages"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column is sized here, to the view's width and the rows' height.
    setWidgetResizable(false);
    // The panel colour behind the bubbles, not the fields' colour.
    viewport()->setBackgroundRole(QPalette::Window);
    m_column->setObjectName(QStringLiteral("messageRows"));
    m_column->setBackgroundRole(QPalette::Window);

    m_emptyState = new QLabel(tr("Ask Quillmoor to build or change a composition.") + QLatin1Char('\n')
                                  + tr("Example: “Add a title card saying Welcome and fade it in.”"),
                              m_column);
    m_emptyState->setObjectName(QStringLiteral("emptyState"));
    m_emptyState->setTextFormat(Qt::PlainText);
    m_emptyState->setAlignment(Qt::AlignCenter);
    m_emptyState->setWordWrap(true);
    m_emptyState->setFont(Typography::label());
    m_emptyState->setContentsMargins(0, PixelSpacing::large, 0, 0);
    sheetwidgets::setTextColor(m_emptyState, Palette::textTertiary());
    setWidget(m_column);
    // The style sheet's padding counts in the measurements.
    m_measurer->ensurePolished();
    layOutFrom(0);
}

AIChatList::~AIChatList() = default;

int AIChatList::rowWidth() const
{
    return std::max(1, viewport()->width() - 2 * chatListMargin);
}

std::vector<AIChatRow*> AIChatList::rows() const
{
    std::vector<AIChatRow*> built;
    for (std::size_t i = m_builtBegin; i < m_builtEnd; ++i)
        built.push_back(m_lines[i].row);
    return built;
}

QRect AIChatList::placeOf(const Line& line) const
{
    return QRect(chatListMargin, line.top, m_laidOutWidth, line.bubble.height());
}

void AIChatList::syncTo(const std::vector<AIChatDisplayMessage>& messages)
{
    // The lines kept are those up to the last one that still stands at its
    // place, found from the end: a transcript only grows at its end and
    // loses lines from its end, so this touches no line above the change.
    std::size_t kept = std::min(m_lines.size(), messages.size());
    while (kept > 0 && m_lines[kept - 1].message.id() != messages[kept - 1].id())
        --kept;
    while (m_lines.size() > kept) {
        dropRow(m_lines.back());
        m_lines.pop_back();
    }
    m_builtEnd = std::min(m_builtEnd, kept);
    m_builtBegin = std::min(m_builtBegin, m_builtEnd);
    for (std::size_t i = kept; i < messages.size(); ++i)
        m_lines.push_back(Line{messages[i]});
    m_emptyState->setVisible(messages.empty());
    layOutFrom(kept);
}

void AIChatList::layOutFrom(std::size_t first)
{
    const int width = rowWidth();
    if (width != m_laidOutWidth) {
        m_laidOutWidth = width;
        first = 0;
    }
    int top =
        first == 0 ? chatListMargin : m_lines[first - 1].top + m_lines[first - 1].bubble.height() + chatListSpacing;
    if (first == 0 || m_measured.size() > mostRememberedSizes)
        m_measured.clear();
    for (std::size_t i = first; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        line.top = top;
        // Tool lines repeat ("→ add_text_layer" and its outcome): a text
        // measured once at this width is not laid out again.
        auto measured = m_measured.constFind(line.message.text);
        if (measured == m_measured.cend()) {
            m_measurer->setMessageText(line.message.text);
            measured = m_measured.insert(line.message.text, AIChatRow::bubblePlace(*m_measurer, width).size());
        }
        line.bubble = *measured;
        if (line.row && line.row->geometry() != placeOf(line)) {
            line.row->takeMeasuredSize(width, line.bubble);
            line.row->setGeometry(placeOf(line));
        }
        top += line.bubble.height() + chatListSpacing;
    }
    m_bottom = m_lines.empty() ? chatListMargin : top - chatListSpacing + chatListMargin;
    if (m_lines.empty() && !m_emptyState->isHidden()) {
        m_emptyState->setGeometry(chatListMargin, chatListMargin, width, m_emptyState->heightForWidth(width));
        m_bottom = m_emptyState->geometry().bottom() + 1 + chatListMargin;
    }
    fitColumn();
    buildRowsInView();
}

void AIChatList::fitColumn()
{
    // Never shorter than the view: with few lines there is nothing to scroll.
    const QSize size(viewport()->width(), std::max(m_bottom, viewport()->height()));
    if (m_column->size() != size)
        m_column->resize(size);
}

void AIChatList::buildRowsInView()
{
    // The view, and a view's height above and below it.
    const int viewTop = -m_column->y();
    const int band = std::max(1, viewport()->height());
    const int bandTop = viewTop - band;
    const int bandBottom = viewTop + 2 * band;
    const auto begin = std::partition_point(
        m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.top + line.bubble.height() < bandTop; });
    const auto end =
        std::partition_point(begin, m_lines.end(), [&](const Line& line) { return line.top <= bandBottom; });
    const std::size_t first = std::size_t(begin - m_lines.begin());
    const std::size_t last = std::size_t(end - m_lines.begin());
    for (std::size_t i = m_builtBegin; i < m_builtEnd; ++i) {
        if (i < first || i >= last)
            dropRow(m_lines[i]);
    }
    for (std::size_t i = first; i < last; ++i) {
        Line& line = m_lines[i];
        if (line.row)
            continue;
        line.row = new AIChatRow(line.message, m_column);
        line.row->takeMeasuredSize(m_laidOutWidth, line.bubble);
        line.row->setGeometry(placeOf(line));
        line.row->show();
    }
    m_builtBegin = first;
    m_builtEnd = last;
}

void AIChatList::dropRow(Line& line)
{
    delete line.row;
    line.row = nullptr;
}

void AIChatList::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    buildRowsInView();
}

void AIChatList::resizeEvent(QResizeEvent* event)
{
    // A list shown to its end stays at its end when the rows wrap again.
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
    QScrollArea::resizeEvent(event);
    if (rowWidth() != m_laidOutWidth)
        layOutFrom(0);
    else
        fitColumn();
    if (atEnd)
        bar->setValue(bar->maximum());
    buildRowsInView();
}
