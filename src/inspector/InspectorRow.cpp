#include "inspector/InspectorRow.h"

#include "inspector/InspectorSection.h"

#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLayout>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The property's name, on one line when it fits its column, else wrapped
// at word boundaries onto a second line, with "…" in place of what does
// not fit even then.
class InspectorRowTitle : public QWidget {
public:
    static constexpr int maximumLines = 2;

    InspectorRowTitle(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("inspectorRowTitle"));
        setFont(QMTheme::Typography::label());
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override { return QSize(InspectorRow::titleIdealWidth, fontMetrics().height()); }
    QSize minimumSizeHint() const override { return QSize(InspectorRow::titleMinimumWidth, fontMetrics().height()); }
    // Measured once per font, as the lines are.
    int textWidth() const
    {
        if (m_textWidth < 0)
            m_textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)));
        return m_textWidth;
    }
    int heightFor(int width) const
    {
        return int(lines(width).size()) * fontMetrics().lineSpacing() - fontMetrics().leading();
    }

    // The name as drawn at `width`, line by line. Kept for the last width
    // asked until the font changes: the panel's layout, the row's own and
    // its painting all ask for the lines at the same width, and breaking a
    // name into lines takes a text layout.
    QStringList lines(int width) const
    {
        if (width != m_linesWidth) {
            m_lines = measuredLines(width);
            m_linesWidth = width;
            ++m_measures;
        }
        return m_lines;
    }
    int measures() const { return m_measures; }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange) {
            m_linesWidth = noWidth;
            m_textWidth = -1;
        }
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QMTheme::Palette::textSecondary());
        const QStringList shown = lines(width());
        const int step = fontMetrics().lineSpacing();
        const int top = (height() - heightFor(width())) / 2;
        for (qsizetype i = 0; i < shown.size(); ++i)
            painter.drawText(QRect(0, top + int(i) * step, width(), fontMetrics().height()),
                             Qt::AlignLeft | Qt::AlignVCenter, shown[i]);
    }

private:
    static constexpr int noWidth = std::numeric_limits<int>::min();

    QStringList measuredLines(int width) const
    {
        const QFontMetrics metrics = fontMetrics();
        if (width <= 0 || metrics.horizontalAdvance(m_text) <= width)
            return {metrics.elidedText(m_text, Qt::ElideRight, std::max(width, 0))};
        QTextLayout layout(m_text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        QStringList shown;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (int(shown.size()) == maximumLines - 1) {
                // The last line takes the rest, cut to the width.
                shown << metrics.elidedText(m_text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
                break;
            }
            // A word wider than the column is cut as well.
            shown << metrics.elidedText(m_text.mid(line.textStart(), line.textLength()).trimmed(), Qt::ElideRight,
                                        width);
        }
        layout.endLayout();
        return shown;
    }

    QString m_text;
    mutable int m_textWidth = -1; // -1: not measured yet
    mutable int m_linesWidth = noWidth;
    mutable QStringList m_lines;
    mutable int m_measures = 0;
};

// Places the widgets left to right. Width is taken from the name column
// first (down to its minimum) and only then from the editor. An editor whose
// size policy expands gets the spare width; others stay at their size hint.
class InspectorRowLayout : public QLayout {
public:
    explicit InspectorRowLayout(InspectorRow* parent) : QLayout(parent), m_row(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(QMTheme::PixelSpacing::small);
    }
    ~InspectorRowLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void setWidgets(QWidget* leading, QWidget* title, QWidget* content)
    {
        for (QWidget* widget : {leading, title, content}) {
            if (!widget)
                continue;
            addChildWidget(widget);
            m_items.push_back(new QWidgetItem(widget));
        }
        m_hasLeading = leading != nullptr;
        invalidate();
    }

    void addItem(QLayoutItem* item) override { m_items.push_back(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < count() ? m_items[size_t(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem* item = m_items[size_t(index)];
        m_items.erase(m_items.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    QSize sizeHint() const override { return measured(false); }
    QSize minimumSize() const override { return measured(true); }

    bool hasHeightForWidth() const override { return true; }
    // Kept for the last width asked until something in the row changes:
    // the panel's layout asks every row again after any one of them
    // changes, and measuring a name's lines takes a text layout.
    int heightForWidth(int width) const override
    {
        if (width == m_heightWidth)
            return m_height;
        int height = measured(false, width).height();
        if (m_items.size() >= 2)
            height = std::max(height, title()->heightFor(widths(width).title));
        m_heightWidth = width;
        m_height = height;
        return height;
    }
    void invalidate() override
    {
        m_heightWidth = -1;
        QLayout::invalidate();
    }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (m_items.size() < 2)
            return;
        QLayoutItem* leading = m_hasLeading ? m_items[0] : nullptr;
        QLayoutItem* titleItem = m_items[m_hasLeading ? 1 : 0];
        QLayoutItem* content = m_items[m_hasLeading ? 2 : 1];
        const Widths w = widths(rect.width());
        int x = rect.x();
        if (leading) {
            place(leading, x, w.leading, rect);
            x += w.leading + spacing();
        }
        const int titleHeight = std::min(title()->heightFor(w.title), rect.height());
        titleItem->setGeometry(QRect(x, rect.y() + (rect.height() - titleHeight) / 2, w.title, titleHeight));
        x += w.title + spacing();
        place(content, x, w.content, rect);
    }

private:
    // The height `item` wants at `width`: a control whose height follows
    // its width (a wrapped text) is asked for it.
    static int heightAt(const QLayoutItem* item, int width)
    {
        if (item->hasHeightForWidth())
            return std::max(item->heightForWidth(width), item->minimumSize().height());
        return std::max(item->sizeHint().height(), item->minimumSize().height());
    }

    static void place(QLayoutItem* item, int x, int width, const QRect& row)
    {
        const int height = std::min(heightAt(item, width), row.height());
        item->setGeometry(QRect(x, row.y() + (row.height() - height) / 2, width, height));
    }

    struct Widths {
        int leading = 0;
        int title = 0;
        int content = 0;
    };

    const InspectorRowTitle* title() const
    {
        return static_cast<const InspectorRowTitle*>(m_items[m_hasLeading ? 1 : 0]->widget());
    }

    // The widths of the three parts in a row `rowWidth` wide. The name
    // column takes the room the control leaves up to 84 px; it keeps the
    // section's longest name (up to 84 px) while the control can give up
    // width, and a name wider than its column wraps.
    Widths widths(int rowWidth) const
    {
        Widths w;
        const QLayoutItem* leading = m_hasLeading ? m_items[0] : nullptr;
        const QLayoutItem* content = m_items[m_hasLeading ? 2 : 1];
        const int gap = spacing();
        int available = rowWidth;
        if (leading) {
            w.leading = leading->sizeHint().width();
            available -= w.leading + gap;
        }
        available -= gap; // between title and control
        const int contentMinimum = content->minimumSize().width();
        const int contentHint = std::max(content->sizeHint().width(), contentMinimum);
        w.title = std::clamp(available - contentHint, InspectorRow::titleMinimumWidth, InspectorRow::titleIdealWidth);
        w.title = std::max({w.title, std::min(m_row->titleColumnWidth(), available - contentMinimum),
                            InspectorRow::titleMinimumWidth});
        w.content = available - w.title;
        if (!(content->expandingDirections() & Qt::Horizontal))
            w.content = std::min(w.content, contentHint);
        w.content = std::min(std::max(w.content, contentMinimum), content->maximumSize().width());
        return w;
    }

    // The row's size from its parts' sizes; with `rowWidth`, a control that
    // wraps is as high as it is at the width it gets in such a row.
    QSize measured(bool minimum, std::optional<int> rowWidth = std::nullopt) const
    {
        int width = 0;
        int height = int(QMTheme::Metrics::propertyRowHeight);
        const QLayoutItem* contentItem = m_items.size() >= 2 ? m_items[m_hasLeading ? 2 : 1] : nullptr;
        for (QLayoutItem* item : m_items) {
            const QSize size = minimum ? item->minimumSize() : item->sizeHint();
            width += size.width();
            if (rowWidth && item == contentItem && item->hasHeightForWidth())
                height = std::max(height, heightAt(item, widths(*rowWidth).content));
            else
                height = std::max(height, item->sizeHint().height());
        }
        width += spacing() * std::max(count() - 1, 0);
        return QSize(width, height);
    }

    InspectorRow* m_row;
    std::vector<QLayoutItem*> m_items;
    bool m_hasLeading = false;
    // The height at the last width asked (none: -1).
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
};

} // namespace

InspectorRow::InspectorRow(const QString& title, const std::optional<QString>& tip, QWidget* content, QWidget* leading,
                           QWidget* parent)
    : QWidget(parent), m_title(title), m_statusTip(tip.value_or(title)), m_leading(leading), m_content(content)
{
    setObjectName(QStringLiteral("inspectorRow"));
    m_titleLabel = new InspectorRowTitle(title, this);
    auto* layout = new InspectorRowLayout(this);
    layout->setWidgets(leading, m_titleLabel, content);
    applyStatusTip(this, m_statusTip);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QStringList InspectorRow::shownTitle() const
{
    return static_cast<const InspectorRowTitle*>(m_titleLabel)->lines(m_titleLabel->width());
}

int InspectorRow::titleTextWidth() const
{
    return static_cast<const InspectorRowTitle*>(m_titleLabel)->textWidth();
}

int InspectorRow::titleColumnWidth() const
{
    const int longest = m_section ? std::max(m_section->titleColumnWidth(), titleTextWidth()) : titleTextWidth();
    return std::min(longest, titleIdealWidth);
}

int InspectorRow::titleMeasures() const
{
    return static_cast<const InspectorRowTitle*>(m_titleLabel)->measures();
}

void InspectorRow::titleColumnChanged()
{
    layout()->invalidate();
}

bool InspectorRow::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        // In its place by the time it is first shown: the nearest section
        // keeps the longest name of its lines.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* section = qobject_cast<InspectorSection*>(w)) {
                m_section = section;
                section->noteRowTitleWidth(titleTextWidth());
                break;
            }
        }
    }
    return QWidget::event(event);
}
