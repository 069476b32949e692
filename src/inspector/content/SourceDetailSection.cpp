/*
 * Shows facts about the asset behind a media layer, or a notice when there is none. The
 * constructor builds three blocks once, the notice, the value rows and the missing-file banner,
 * then calls setSource, which switches their visibility and fills in the texts. The asset, layer
 * and composition are not kept, so a change in them shows only after another setSource.
 */
#include "inspector/content/SourceDetailSection.h"

#include "inspector/InspectorRow.h"
#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "model/project/MediaAsset.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SourceDetailSection::SourceDetailSection(const MediaAsset* asset, const Layer& layer, const Composition& composition,
                                         QWidget* parent)
    : InspectorSection(tr("Source"), QStringLiteral("doc"), true, parent)
{
    setObjectName(QStringLiteral("sourceSection"));
    m_noAsset = plainLabel(tr("The media for this layer is no longer in the project."), QMTheme::Typography::label(),
                           QMTheme::Palette::warning());
    m_noAsset->setObjectName(QStringLiteral("sourceNoAsset"));
    m_noAsset->setWordWrap(true);
    addRow(m_noAsset);

    // One container holds the value rows, so setSource can show or hide them with a single call.
    m_rows = new QWidget;
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(QMTheme::PixelSpacing::tight);
    addRow(m_rows);
    m_file = detail(tr("File"), "sourceFile");
    m_type = detail(tr("Type"), "sourceType");
    m_details = detail(tr("Details"), "sourceDetails");
    m_duration = detail(tr("Duration"), "sourceDuration");
    m_inPoint = detail(tr("In Point"), "sourceInPoint");

    m_missing = new QWidget;
    m_missing->setObjectName(QStringLiteral("sourceMissingFile"));
    auto* banner = new QHBoxLayout(m_missing);
    banner->setContentsMargins(0, 0, 0, 0);
    banner->setSpacing(QMTheme::PixelSpacing::tight);
    auto* symbol = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QMTheme::Metrics::Symbol::medium);
    symbol->setColor(QMTheme::Palette::warning());
    banner->addWidget(symbol);
    banner->addWidget(plainLabel(tr("File is missing"), QMTheme::Typography::label(), QMTheme::Palette::warning()));
    banner->addStretch(1);
    addRow(m_missing);

    // Comes last because it touches the widgets made above.
    setSource(asset, layer, composition);
}

// Appends a titled row to the layout of m_rows, which must therefore exist before the first call,
// and returns the value label for setSource to fill.
ElidedLabel* SourceDetailSection::detail(const QString& title, const char* name)
{
    // Eliding in the middle keeps both ends of a long value visible, such as the extension of a
    // file name.
    auto* value = new ElidedLabel(Qt::ElideMiddle);
    // The row decides how much of the value shows.
    value->setReadableWidth(0);
    value->setObjectName(QString::fromLatin1(name));
    value->setFont(QMTheme::Typography::value());
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    value->setPalette(palette);
    m_rows->layout()->addWidget(new InspectorRow(title, value));
    return value;
}

void SourceDetailSection::setSource(const MediaAsset* asset, const Layer& layer, const Composition& composition)
{
    m_noAsset->setVisible(!asset);
    m_rows->setVisible(asset != nullptr);
    // With no asset there is no file to report on, and an earlier call may have left the banner
    // showing, so it is hidden here. The value labels keep their old texts, unseen, until an asset
    // is given again.
    if (!asset) {
        m_missing->setVisible(false);
        return;
    }
    // Duration and in point are both written in the composition's timecode, so these texts can
    // change while the asset stays the same.
    const Timecode timecode = composition.timecode();
    m_file->setFullText(asset->name);
    m_type->setFullText(displayName(asset->kind));
    m_details->setFullText(asset->displaySubtitle());
    m_duration->setFullText(timecode.stringFor(asset->duration));
    m_inPoint->setFullText(timecode.stringFor(layer.sourceStart));
    // Reflects the answer at the time of this call; a file that vanishes later is reported only by
    // the next setSource.
    m_missing->setVisible(!asset->fileExists());
}
