/*
 * Draws a foldable group of inspector lines under a clickable heading. A click runs toggle(),
 * which flips the expanded flag, and showContentState() then brings the status tip, the arrow and
 * the content's height and visibility into line with it. Folding works by animating the content's
 * maximum height, so the layout moves the widgets below along with it. The heading keeps no state
 * of its own and reads title, symbol and expanded flag from the section whenever it measures or
 * paints. Separately, lines report their name widths here, and the widest one becomes the column
 * they share.
 */
#include "inspector/InspectorSection.h"

#include "inspector/InspectorRow.h"

#include "ui/controls/StatusTip.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int chevronSide = 8;
constexpr int symbolSide = 10;

// The fold arrow, painted with a pen so its stroke matches the heading's
// text whatever icon theme is installed.
void drawChevron(QPainter& painter, const QRectF& box, bool expanded, const QColor& color)
{
    // The arrow is twice as wide as it is deep: in an 8 px box half is 3.36 and depth 1.68, so the
    // open arrow drops from 1.68 above the centre to 1.68 below it. The folded one swaps the axes
    // and points right.
    const QPointF c = box.center();
    const qreal half = box.width() * 0.42;
    const qreal depth = half * 0.5;
    QPainterPath path;
    if (expanded) {
        path.moveTo(c.x() - half, c.y() - depth);
        path.lineTo(c.x(), c.y() + depth);
        path.lineTo(c.x() + half, c.y() - depth);
    } else {
        path.moveTo(c.x() - depth, c.y() - half);
        path.lineTo(c.x() + depth, c.y());
        path.lineTo(c.x() - depth, c.y() + half);
    }
    painter.setPen(QPen(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// The heading's icon, recoloured to the heading's text colour.
QPixmap tintedSymbol(const QString& name, int side, qreal devicePixelRatio, const QColor& color)
{
    const QIcon icon = SymbolIcon::icon(name);
    if (icon.isNull())
        return QPixmap();
    QPixmap pixmap = icon.pixmap(QSize(side, side), devicePixelRatio);
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's alpha and takes the colour from the fill, so the shape and its
    // soft edges survive while its own colours are replaced.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace

// The clickable heading. Clicks anywhere in its rectangle count, margins
// included; it dims while held down.
class InspectorSectionHeader : public QAbstractButton {
public:
    InspectorSectionHeader(InspectorSection* section) : QAbstractButton(section), m_section(section)
    {
        setObjectName(QStringLiteral("inspectorSectionHeader"));
        setFont(QMTheme::Typography::sectionHeading());
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        int width = 2 * QMTheme::PixelSpacing::medium + chevronSide + QMTheme::PixelSpacing::small
                  + fontMetrics().horizontalAdvance(m_section->title());
        if (m_section->systemImage())
            width += symbolSide + QMTheme::PixelSpacing::small;
        const int height = std::max(fontMetrics().height(), symbolSide) + 2 * QMTheme::PixelSpacing::small;
        return QSize(width, height);
    }
    // Zero width lets the panel become narrower than the title, which paintEvent() then elides;
    // the height stays fixed.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.6 : 1.0);
        const QColor color = QMTheme::Palette::textPrimary();
        const QRect label = rect().adjusted(QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::small,
                                            -QMTheme::PixelSpacing::medium, -QMTheme::PixelSpacing::small);
        qreal x = label.left();
        // QRect::center() rounds to whole pixels, so half a pixel is added: a label with top 4 and
        // height 15 has its centre at 11, and its true middle at 11.5.
        const qreal midY = label.center().y() + 0.5;
        drawChevron(painter, QRectF(x, midY - chevronSide / 2.0, chevronSide, chevronSide), m_section->isExpanded(),
                    color);
        x += chevronSide + QMTheme::PixelSpacing::small;
        if (const auto& symbol = m_section->systemImage()) {
            const QPixmap pixmap = tintedSymbol(*symbol, symbolSide, devicePixelRatioF(), color);
            if (!pixmap.isNull())
                painter.drawPixmap(QRectF(x, midY - symbolSide / 2.0, symbolSide, symbolSide), pixmap,
                                   QRectF(pixmap.rect()));
            // The space is taken even when the name gave no icon, because sizeHint() also counts
            // it from the name alone.
            x += symbolSide + QMTheme::PixelSpacing::small;
        }
        painter.setPen(color);
        painter.setFont(font());
        const QRectF textBox(x, label.top(), std::max<qreal>(label.right() + 1 - x, 0), label.height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_section->title(), Qt::ElideRight, int(textBox.width())));
    }

private:
    InspectorSection* m_section;
};

void InspectorSection::setSystemImage(const std::optional<QString>& systemImage)
{
    if (systemImage == m_systemImage)
        return;
    m_systemImage = systemImage;
    // Gaining or losing a symbol changes the heading's size hint, so the layout has to ask again;
    // a repaint alone would keep the old size.
    m_header->updateGeometry();
    m_header->update();
}

InspectorSection::InspectorSection(const QString& title, const std::optional<QString>& systemImage,
                                   bool initiallyExpanded, QWidget* parent)
    : QWidget(parent), m_title(title), m_systemImage(systemImage), m_isExpanded(initiallyExpanded)
{
    setObjectName(QStringLiteral("inspectorSection"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_header = new InspectorSectionHeader(this);
    connect(m_header, &QAbstractButton::clicked, this, &InspectorSection::toggle);
    stack->addWidget(m_header);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("inspectorSectionContent"));
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(QMTheme::PixelSpacing::medium, 0, QMTheme::PixelSpacing::medium,
                               QMTheme::PixelSpacing::medium);
    m_rows->setSpacing(QMTheme::PixelSpacing::tight);
    m_rows->setAlignment(Qt::AlignTop);
    stack->addWidget(m_content);

    m_animation = new QPropertyAnimation(m_content, "maximumHeight", this);
    m_animation->setDuration(toggleDurationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        // Runs when an animation reaches its end, not when stop() cuts it short. Lifting the cap
        // lets the group grow later if its lines do, and hiding folded content takes it out of the
        // layout.
        m_content->setMaximumHeight(QWIDGETSIZE_MAX);
        m_content->setVisible(m_isExpanded);
    });

    showContentState(false);
}

InspectorSection::~InspectorSection() = default;

void InspectorSection::addRow(QWidget* row)
{
    m_rows->addWidget(row);
}

void InspectorSection::noteRowTitleWidth(int width)
{
    // The column only grows: after 60, a 50 changes nothing, while a 72 is stored and has the
    // lines laid out again. It does not shrink when a line goes away.
    if (width <= m_titleColumn)
        return;
    m_titleColumn = width;
    // Lines laid out already take the wider column.
    for (InspectorRow* row : findChildren<InspectorRow*>())
        row->titleColumnChanged();
}

QString InspectorSection::headerStatusTip() const
{
    return (m_isExpanded ? tr("Collapse %1") : tr("Expand %1")).arg(m_title);
}

void InspectorSection::toggle()
{
    // Flipped first, since showContentState() and the heading read the flag. Listeners of
    // expandedChanged get the new state while the animation may still be running.
    m_isExpanded = !m_isExpanded;
    showContentState(isVisible());
    Q_EMIT expandedChanged(m_isExpanded);
}

void InspectorSection::showContentState(bool animated)
{
    applyStatusTip(m_header, headerStatusTip());
    m_header->update();
    // A click can arrive in mid-animation. Stopping does not emit finished, so the code below sets
    // up the height and visibility itself.
    m_animation->stop();
    if (!animated) {
        m_content->setMaximumHeight(QWIDGETSIZE_MAX);
        m_content->setVisible(m_isExpanded);
        return;
    }
    // Animate the group's height; widgets below follow as the layout updates.
    const int fullHeight = m_content->sizeHint().height();
    if (m_isExpanded) {
        // Capped before it is shown, so the content does not appear at full height for a moment
        // before unfolding.
        m_content->setMaximumHeight(0);
        m_content->setVisible(true);
        m_animation->setStartValue(0);
        m_animation->setEndValue(fullHeight);
    } else {
        // Starts at the current height, not the full one, so folding a group that is only half
        // open does not jump.
        m_animation->setStartValue(m_content->height());
        m_animation->setEndValue(0);
    }
    m_animation->start();
}

void InspectorSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor line = QMTheme::Palette::divider();
    // Replaces the divider colour's own alpha instead of multiplying it.
    line.setAlphaF(0.6f);
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
}
