/*
 * Shows the facts of one layer in a few rows and takes no input. The constructor builds the rows
 * and ends with setLayer, which also serves each later change, so both fill the same widgets in
 * the same way. The layer and composition are read during the call and not kept, so a change to
 * them shows only after setLayer runs again.
 */
#include "inspector/layer/LayerHeaderSection.h"

#include "model/layer/Layer.h"
#include "model/layer/LayerLabelColor.h"
#include "model/project/Composition.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

void colourLabel(QLabel* label, const QFont& font, const QColor& color)
{
    label->setFont(font);
    // As plain text, a layer name holding angle brackets shows them instead of being read as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// One line of text sized to it. A text of the same size leaves the header's
// layout as it is: the summary's timecodes change at every step of a drag of
// the layer, and their width seldom does. Fixed at its text's size, the label
// sends its changes of text no further than itself; in its place, aligned to
// the left, it shows as a label spanning the header would.
class LayerHeaderSection::SummaryLabel : public QLabel {
public:
    using QLabel::QLabel;

    // Compares before setting, so a repeated text costs neither a repaint nor a new measurement.
    void showText(const QString& text)
    {
        if (text == this->text())
            return;
        setText(text);
        fit();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // The base class handles the event first, so sizeHint is measured with the new font. The
        // setFont in colourLabel arrives here too, which fits the label without a new text.
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fit();
    }

private:
    // A size that did not change asks nothing of the layout.
    void fit() { setFixedSize(sizeHint()); }
};

LayerHeaderSection::LayerHeaderSection(const Layer& layer, const Composition& composition, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("layerHeader"));
    auto* column = new QVBoxLayout(this);
    const int inset = QMTheme::PixelSpacing::medium;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(QMTheme::PixelSpacing::tight);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(QMTheme::PixelSpacing::small);
    m_symbol = new SymbolLabel(symbolName(layer.kind()), QMTheme::Metrics::Symbol::large, this);
    m_symbol->setObjectName(QStringLiteral("layerHeaderSymbol"));
    titleRow->addWidget(m_symbol, 0, Qt::AlignVCenter);
    m_name = new ElidedLabel(this);
    m_name->setObjectName(QStringLiteral("layerHeaderName"));
    colourLabel(m_name, QMTheme::Typography::sectionHeading(), QMTheme::Palette::textPrimary());
    // Ignored drops the name's own width from the layout, so a long name cannot widen the header;
    // the stretch of 1 gives it what the symbol leaves.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(m_name, 1, Qt::AlignVCenter);
    column->addLayout(titleRow);

    m_summary = new SummaryLabel(this);
    m_summary->setObjectName(QStringLiteral("layerHeaderSummary"));
    colourLabel(m_summary, QMTheme::Typography::label(), QMTheme::Palette::textTertiary());
    column->addWidget(m_summary, 0, Qt::AlignLeft);

    m_parentRow = new QWidget(this);
    m_parentRow->setObjectName(QStringLiteral("layerHeaderParent"));
    auto* parentLayout = new QHBoxLayout(m_parentRow);
    parentLayout->setContentsMargins(0, 0, 0, 0);
    parentLayout->setSpacing(QMTheme::PixelSpacing::tight);
    auto* link = new SymbolLabel(QStringLiteral("link"), QMTheme::Metrics::Symbol::medium, m_parentRow);
    link->setColor(QMTheme::Palette::textSecondary());
    parentLayout->addWidget(link);
    m_parentName = new QLabel(m_parentRow);
    m_parentName->setObjectName(QStringLiteral("layerHeaderParentText"));
    colourLabel(m_parentName, QMTheme::Typography::label(), QMTheme::Palette::textSecondary());
    parentLayout->addWidget(m_parentName, 1);
    column->addWidget(m_parentRow);

    setLayer(layer, composition);
}

QString LayerHeaderSection::summary(const Layer& layer, const Composition& composition)
{
    const Timecode timecode = composition.timecode();
    return displayName(layer.kind()) + QStringLiteral(" - ") + timecode.stringFor(layer.timeRange.start)
         + QStringLiteral(" to ") + timecode.stringFor(layer.timeRange.end());
}

void LayerHeaderSection::setLayer(const Layer& layer, const Composition& composition)
{
    m_symbol->setSystemImage(symbolName(layer.kind()));
    m_symbol->setColor(::color(layer.labelColor).toQColor());
    m_name->setFullText(layer.name);
    m_summary->showText(summary(layer, composition));
    // Null both for a layer without a parent ID and for an ID the composition does not hold;
    // either way the row hides. The pointer is used within this call only.
    const Layer* parent = layer.parentLayerID ? composition.layer(*layer.parentLayerID) : nullptr;
    if (parent)
        m_parentName->setText(tr("Parented to %1").arg(parent->name));
    // A hidden row may still hold the previous parent's text; it is replaced before the row shows
    // again.
    m_parentRow->setVisible(parent != nullptr);
}

void LayerHeaderSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor fill = QMTheme::Palette::panelHeader();
    // Halves the theme colour's own alpha, so an opaque 1.0 becomes 0.5 and 0.8 becomes 0.4, and
    // what lies behind the header shows through.
    fill.setAlphaF(fill.alphaF() * 0.5);
    painter.fillRect(rect(), fill);
}
