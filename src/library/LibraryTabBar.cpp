/*
 * Draws the strip of library tabs and turns a click into a change of the library view state. A
 * button never selects itself: the click sets the tab in the state, and the state's signal makes
 * the bar mark the matching button, so a change made elsewhere shows in the same way. The bar
 * places its buttons by hand on each resize, and each button fits its title to the width it was
 * given.
 */
#include "library/LibraryTabBar.h"

#include "ui/controls/StatusTip.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double tabSymbolSize = 12;
constexpr double tabSymbolFrameHeight = 14;
constexpr double tabTitleSize = 9;
// The smallest title is 9 * 0.75 = 6.75, which becomes 6 whole pixels.
constexpr double tabTitleMinimumScale = 0.75;
constexpr double tabLabelSpacing = 3;
constexpr double tabSpacing = 3;
constexpr double tabInset = 4;
constexpr double stripVerticalInset = 6;
constexpr double selectedTabOpacity = 0.85;

// Pixel sizes are whole numbers; rounding down keeps the text from growing past the width it was
// scaled for, and the floor of 1 avoids a size Qt rejects.
QFont tabTitleFont(double size)
{
    QFont font = QMTheme::systemFont(tabTitleSize, QFont::DemiBold);
    font.setPixelSize(std::max(1, int(std::floor(size))));
    return font;
}

} // namespace

// ---- LibraryTabButton ----

LibraryTabButton::LibraryTabButton(EditorState::LeftLibraryTab tab, QWidget* parent)
    : QMPlainButton(parent), m_tab(tab)
{
    setObjectName(QStringLiteral("libraryTab-%1").arg(rawValue(tab)));
    applyStatusTip(this, LibraryViewState::help(tab));
}

void LibraryTabButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// Shrinks the title only as far as it must. If it needs 50 pixels and the tab has 40, the scale is
// 0.8 and the size 7.2, drawn at 7. With 30 pixels the scale would be 0.6 but stops at 0.75, and
// paintLabel() cuts the text short.
double LibraryTabButton::titleFontSize() const
{
    const QString title = LibraryViewState::title(m_tab);
    const double available = width();
    const double natural = QFontMetricsF(tabTitleFont(tabTitleSize)).horizontalAdvance(title);
    if (natural <= available || natural <= 0)
        return tabTitleSize;
    const double scale = std::max(tabTitleMinimumScale, available / natural);
    return tabTitleSize * scale;
}

void LibraryTabButton::paintLabel(QPainter& painter)
{
    const QRectF frame(rect());
    if (m_selected) {
        QColor fill = QMTheme::Palette::accent();
        fill.setAlphaF(float(selectedTabOpacity));
        QPainterPath background;
        background.addRoundedRect(frame, QMTheme::Radius::small, QMTheme::Radius::small);
        painter.fillPath(background, fill);
    }
    const QColor& color = m_selected ? QMTheme::Palette::onAccent() : QMTheme::Palette::textSecondary();

    // Symbol over title, centred as one block.
    const QFont font = tabTitleFont(titleFontSize());
    const QFontMetricsF metrics(font);
    // The title's height depends on the fitted font, so the block is measured anew at each paint.
    // With a title 11 high it is 14 + 3 + 11 = 28, and a tab 36 high starts it at 4.
    const double blockHeight = tabSymbolFrameHeight + tabLabelSpacing + metrics.height();
    const double top = (frame.height() - blockHeight) / 2;
    SymbolIcon::paint(painter, LibraryViewState::systemImage(m_tab),
                      QRectF(0, top, frame.width(), tabSymbolFrameHeight), tabSymbolSize, color);
    painter.setFont(font);
    painter.setPen(color);
    const QRectF titleFrame(0, top + tabSymbolFrameHeight + tabLabelSpacing, frame.width(), metrics.height());
    // Takes effect when the title is too wide even at its smallest size.
    const QString title = metrics.elidedText(LibraryViewState::title(m_tab), Qt::ElideRight, frame.width());
    painter.drawText(titleFrame, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

// ---- LibraryTabBar ----

LibraryTabBar::LibraryTabBar(EditorState* editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("libraryTabBar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const EditorState::LeftLibraryTab tab : allCases<EditorState::LeftLibraryTab>()) {
        auto* button = new LibraryTabButton(tab, this);
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            if (m_editor)
                m_editor->libraryView().setLeftLibraryTab(tab);
        });
        // The order of this list is the order of the tabs from left to right.
        m_buttons.push_back(button);
    }
    if (editor)
        connect(&editor->libraryView(), &LibraryViewState::leftLibraryTabChanged, this, &LibraryTabBar::showSelection);
    // Marks the starting tab, as the signal reports later changes only. Without an editor, media
    // is marked.
    showSelection();
}

// Both painting and button layout start from this rectangle, so the tabs stay inside the drawn
// strip.
QRectF LibraryTabBar::stripRect() const
{
    return QRectF(rect()).adjusted(QMTheme::Spacing::small, stripVerticalInset, -QMTheme::Spacing::small,
                                   -stripVerticalInset);
}

// Shares the row equally after taking off the gaps. Four tabs in 200 pixels get (200 - 9) / 4 =
// 47.75 each; a bar too narrow for the gaps gives 0, not a negative width.
void LibraryTabBar::layoutButtons()
{
    const QRectF row = stripRect().adjusted(tabInset, tabInset, -tabInset, -tabInset);
    const int count = int(m_buttons.size());
    const double width = std::max(0.0, (row.width() - tabSpacing * (count - 1)) / count);
    for (int i = 0; i < count; ++i) {
        const double left = row.left() + i * (width + tabSpacing);
        // Whole pixels, so neighbouring tabs neither overlap nor leave a seam
        // wider than the spacing.
        const int x0 = int(std::lround(left));
        const int x1 = int(std::lround(left + width));
        m_buttons[size_t(i)]->setGeometry(x0, int(std::lround(row.top())), x1 - x0, LibraryTabButton::tabHeight);
    }
}

// Goes through all the buttons so that the one marked before is cleared too.
void LibraryTabBar::showSelection()
{
    const auto selected = m_editor ? m_editor->libraryView().leftLibraryTab() : EditorState::LeftLibraryTab::media;
    for (LibraryTabButton* button : m_buttons)
        button->setSelected(button->tab() == selected);
}

void LibraryTabBar::resizeEvent(QResizeEvent*)
{
    layoutButtons();
}

// Paints only what lies behind the tabs; the buttons are child widgets and draw themselves on top.
void LibraryTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QMTheme::Palette::panelHeader());
    QPainterPath strip;
    strip.addRoundedRect(stripRect(), QMTheme::Radius::medium, QMTheme::Radius::medium);
    painter.fillPath(strip, QMTheme::Palette::panelElevated());
}
