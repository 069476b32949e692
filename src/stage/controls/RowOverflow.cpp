#include "stage/controls/RowOverflow.h"

#include "ui/controls/StatusTip.h"
#include "ui/controls/ToolButtonLook.h"
#include "ui/theme/Theme.h"

#include <QBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

RowOverflow::RowOverflow(QWidget* row) : QObject(row), m_row(row)
{
    m_button = new QToolButton(row);
    m_button->setObjectName(QStringLiteral("overflow"));
    m_button->setText(QStringLiteral("\u00BB"));
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFont(QMTheme::Typography::value());
    m_button->setFixedSize(int(QMTheme::Metrics::iconButton), int(QMTheme::Metrics::iconButton));
    ToolButtonLook::apply(m_button, QMTheme::Palette::textSecondary());
    applyStatusTip(m_button, tr("More controls"));
    m_menu = new QMenu(m_button);
    m_menu->setObjectName(QStringLiteral("overflowMenu"));
    m_button->setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &RowOverflow::fillMenu);
    m_button->hide();
}

void RowOverflow::addGroup(Group group)
{
    m_groups.push_back(std::move(group));
    m_out.push_back(false);
}

void RowOverflow::showGroup(size_t group, bool shown)
{
    m_out[group] = !shown;
    for (QWidget* widget : m_groups[group].widgets)
        widget->setVisible(shown);
}

namespace {

// Makes the layout and every layout inside it measure their items afresh. A
// box layout keeps the sizes it measured until it is invalidated itself, and
// showing or hiding a control invalidates only its widget's top layout: the
// groups' own layouts inside the row would go on answering with the widths
// of the controls they held before, so the row would seem to need room for
// controls already gone, or none for those just back. Only for fitting,
// which shows and hides controls itself: a size hint that invalidated the
// row's layout would have the row's parent ask for it again once the row
// was laid out, and so on without end.
void measureAfresh(QLayout& layout)
{
    for (int i = 0; i < layout.count(); ++i) {
        if (QLayout* inner = layout.itemAt(i)->layout())
            measureAfresh(*inner);
    }
    layout.invalidate();
}

} // namespace

int RowOverflow::needed() const
{
    QLayout* layout = m_row->layout();
    measureAfresh(*layout);
    return layout->minimumSize().width();
}

void RowOverflow::fit()
{
    if (m_fitting || !m_row->layout())
        return;
    m_fitting = true;
    const int width = m_row->width();
    for (size_t i = 0; i < m_groups.size(); ++i)
        showGroup(i, true);
    m_button->hide();
    if (needed() > width) {
        m_button->show();
        for (size_t i = 0; i < m_groups.size() && needed() > width; ++i)
            showGroup(i, false);
    }
    // The measures the size hints read are those of the row as it is left.
    measureAfresh(*m_row->layout());
    m_fitting = false;
}

int RowOverflow::compactWidth() const
{
    // What the layout needs now, less the groups still in the row, plus the
    // button when it is not shown yet. Counting only the controls' own
    // least widths leaves the estimate on the safe side. The layout's
    // measures are current: the row's parent asks once the row has been
    // laid out, and fitting measures afresh.
    QLayout* layout = m_row->layout();
    if (!layout)
        return 0;
    int width = layout->minimumSize().width();
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_out[i])
            continue;
        for (QWidget* widget : m_groups[i].widgets) {
            if (!widget->isHidden())
                width -= std::max(widget->minimumSizeHint().width(), widget->minimumWidth());
        }
    }
    if (m_button->isHidden())
        width += m_button->width() + std::max(0, layout->spacing());
    return width;
}

int RowOverflow::fullWidth() const
{
    QLayout* layout = m_row->layout();
    if (!layout)
        return 0;
    const int spacing = std::max(0, layout->spacing());
    int width = layout->sizeHint().width();
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (!m_out[i])
            continue;
        for (QWidget* widget : m_groups[i].widgets)
            width += widget->sizeHint().width() + spacing;
    }
    if (!m_button->isHidden())
        width -= m_button->width() + spacing;
    return width;
}

void RowOverflow::fillMenu()
{
    m_menu->clear();
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (!m_out[i] || !m_groups[i].addActions)
            continue;
        if (!m_menu->isEmpty())
            m_menu->addSeparator();
        m_groups[i].addActions(*m_menu);
    }
}
