/*
 * Builds the small composite widgets that library panels are put together from, each a container
 * with its layout and children set up in one call. The returned container has no parent, so the
 * caller owns it until it is given one, for instance by a layout. Widgets passed in are reparented
 * into the container and are destroyed with it.
 */
#include "library/tree/LibraryPanelParts.h"

#include "ui/controls/PlainText.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using namespace QMTheme;

class LibrarySearchStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // With no pen the fill reaches the widget's edges; the corners outside the curve show what
    // lies behind the strip.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::panelElevated());
        painter.drawRoundedRect(QRectF(rect()), Radius::small, Radius::small);
    }
};

} // namespace

namespace LibraryPanelParts {

QWidget* searchRow(QLineEdit* field, const QString& tip)
{
    auto* outer = new QWidget;
    auto* outerLayout = new QHBoxLayout(outer);
    const int inset = PixelSpacing::small;
    outerLayout->setContentsMargins(inset, inset, inset, inset);
    auto* strip = new LibrarySearchStrip(outer);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(inset, QMTheme::Metrics::Library::searchInset, inset,
                            QMTheme::Metrics::Library::searchInset);
    row->setSpacing(inset);
    auto* glass = new SymbolLabel(QStringLiteral("magnifyingglass"), QMTheme::Metrics::Symbol::standard, strip);
    glass->setColor(Palette::textTertiary());
    row->addWidget(glass);
    field->setParent(strip);
    field->setFrame(false);
    field->setFont(Typography::label());
    // Drops over the field are left to the widgets around it instead of being inserted as text.
    field->setAcceptDrops(false);
    // A transparent base lets the strip's rounded fill show through the field. Starting from the
    // field's own palette keeps the colours not set here.
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::textPrimary());
    colours.setColor(QPalette::PlaceholderText, Palette::textTertiary());
    field->setPalette(colours);
    applyStatusTip(field, tip);
    row->addWidget(field, 1);
    outerLayout->addWidget(strip);
    return outer;
}

QWidget* emptyState(const QString& systemImage, const QString& text)
{
    auto* empty = new QWidget;
    auto* column = new QVBoxLayout(empty);
    const int margin = PixelSpacing::large;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(PixelSpacing::medium);
    // This stretch and the equal one at the end keep the symbol and the text in the middle at any
    // height.
    column->addStretch(1);
    auto* symbol = new SymbolLabel(systemImage, QMTheme::Metrics::Symbol::emptyState, empty);
    symbol->setColor(Palette::textTertiary());
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel* hint = plainLabel(text, Typography::label(), Palette::textTertiary());
    hint->setObjectName(QStringLiteral("emptyStateText"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addStretch(1);
    return empty;
}

QWidget* footer(QWidget* content)
{
    auto* strip = new QWidget;
    QPalette colours = strip->palette();
    colours.setColor(QPalette::Window, Palette::panelHeader());
    strip->setPalette(colours);
    // A plain child widget does not fill its own background; without this the header colour set
    // above would not be seen.
    strip->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(PixelSpacing::small, PixelSpacing::snug, PixelSpacing::small, PixelSpacing::snug);
    content->setParent(strip);
    row->addWidget(content);
    row->addStretch(1);
    return strip;
}

} // namespace LibraryPanelParts
