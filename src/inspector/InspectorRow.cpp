#include "inspector/InspectorRow.h"

#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// The property's name, painted with "…" in place of what does not fit.
class InspectorRowTitle : public QWidget {
public:
    InspectorRowTitle(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("inspectorRowTitle"));
        setFont(QMTheme::Typography::label());
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override { return QSize(InspectorRow::titleIdealWidth, fontMetrics().height()); }
    QSize minimumSizeHint() const override { return QSize(InspectorRow::titleMinimumWidth, fontMetrics().height()); }
    QString shownText() const { return fontMetrics().elidedText(m_text, Qt::ElideRight, width()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QMTheme::Palette::textSecondary());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    }

private:
    QString m_text;
};

// Places the widgets left to right. Width is taken from the name column
// first (down to its minimum) and only then from the editor. An editor whose
// size policy expands gets the spare width; others stay at their size hint.
class InspectorRowLayout : public QLayout {
public:
    explicit InspectorRowLayout(QWidget* parent) : QLayout(parent)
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

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (m_items.size() < 2)
            return;
        QLayoutItem* leading = m_hasLeading ? m_items[0] : nullptr;
        QLayoutItem* title = m_items[m_hasLeading ? 1 : 0];
        QLayoutItem* content = m_items[m_hasLeading ? 2 : 1];
        const int gap = spacing();

        int x = rect.x();
        int available = rect.width();
        if (leading) {
            const int width = leading->sizeHint().width();
            place(leading, x, width, rect);
            x += width + gap;
            available -= width + gap;
        }
        available -= gap; // between title and control
        const int contentHint = std::max(content->sizeHint().width(), content->minimumSize().width());
        const int titleWidth =
            std::clamp(available - contentHint, InspectorRow::titleMinimumWidth, InspectorRow::titleIdealWidth);
        place(title, x, titleWidth, rect);
        x += titleWidth + gap;

        int contentWidth = available - titleWidth;
        if (!(content->expandingDirections() & Qt::Horizontal))
            contentWidth = std::min(contentWidth, contentHint);
        contentWidth =
            std::min(std::max(contentWidth, content->minimumSize().width()), content->maximumSize().width());
        place(content, x, contentWidth, rect);
    }

private:
    static void place(QLayoutItem* item, int x, int width, const QRect& row)
    {
        const int height = std::min(std::max(item->sizeHint().height(), item->minimumSize().height()), row.height());
        item->setGeometry(QRect(x, row.y() + (row.height() - height) / 2, width, height));
    }

    QSize measured(bool minimum) const
    {
        int width = 0;
        int height = int(QMTheme::Metrics::propertyRowHeight);
        for (QLayoutItem* item : m_items) {
            const QSize size = minimum ? item->minimumSize() : item->sizeHint();
            width += size.width();
            height = std::max(height, item->sizeHint().height());
        }
        width += spacing() * std::max(count() - 1, 0);
        return QSize(width, height);
    }

    std::vector<QLayoutItem*> m_items;
    bool m_hasLeading = false;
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
