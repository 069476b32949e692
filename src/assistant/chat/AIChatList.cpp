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

} // namespace

AIChatList::AIChatList(QWidget* parent) : QScrollArea(parent), m_column(new QWidget(this))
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
    layOutFrom(0);
}

int AIChatList::rowWidth() const
{
    return std::max(1, viewport()->width() - 2 * chatListMargin);
}

void AIChatList::syncTo(const std::vector<AIChatDisplayMessage>& messages)
{
    std::size_t kept = 0;
    std::size_t firstChanged = m_rows.size();
    while (kept < m_rows.size() && kept < messages.size() && m_rows[kept]->messageID() == messages[kept].id()) {
        if (m_rows[kept]->setText(messages[kept].text))
            firstChanged = std::min(firstChanged, kept);
        ++kept;
    }
    firstChanged = std::min(firstChanged, kept);
    while (m_rows.size() > kept) {
        delete m_rows.back();
        m_rows.pop_back();
    }
    for (std::size_t i = kept; i < messages.size(); ++i) {
        auto* row = new AIChatRow(messages[i], m_column);
        m_rows.push_back(row);
    }
    m_emptyState->setVisible(messages.empty());
    layOutFrom(firstChanged);
}

void AIChatList::layOutFrom(std::size_t first)
{
    const int width = rowWidth();
    if (width != m_laidOutWidth) {
        m_laidOutWidth = width;
        first = 0;
    }
    int top = first == 0 ? chatListMargin : m_rows[first - 1]->geometry().bottom() + 1 + chatListSpacing;
    for (std::size_t i = first; i < m_rows.size(); ++i) {
        AIChatRow* row = m_rows[i];
        const QRect place(chatListMargin, top, width, row->heightAt(width));
        if (row->geometry() != place)
            row->setGeometry(place);
        if (row->isHidden())
            row->show();
        top = place.bottom() + 1 + chatListSpacing;
    }
    m_bottom = m_rows.empty() ? chatListMargin : top - chatListSpacing + chatListMargin;
    if (m_rows.empty() && !m_emptyState->isHidden()) {
        m_emptyState->setGeometry(chatListMargin, chatListMargin, width, m_emptyState->heightForWidth(width));
        m_bottom = m_emptyState->geometry().bottom() + 1 + chatListMargin;
    }
    fitColumn();
}

void AIChatList::fitColumn()
{
    // Never shorter than the view: with few lines there is nothing to scroll.
    const QSize size(viewport()->width(), std::max(m_bottom, viewport()->height()));
    if (m_column->size() != size)
        m_column->resize(size);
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
}
