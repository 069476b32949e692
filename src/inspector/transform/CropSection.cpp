/*
 * Edits one layer's crop through the shared context: the edge rows and the reset act on the
 * document, the mode button on the editor state. This widget keeps no crop mode flag of its own.
 * The button's text is worked out from the editor's cropping layer whenever that changes, so it
 * stays right whoever starts or ends the mode.
 */
#include "inspector/transform/CropSection.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorSection.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "inspector/sections/SectionParts.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr double cropEdgeLimit = 16384;

} // namespace

CropSection::CropSection(WorkspaceContext& context, const QUuid& layerID, const QMTime& time, QWidget* parent)
    : QWidget(parent), m_context(context), m_layerID(layerID)
{
    setObjectName(QStringLiteral("cropSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new InspectorSection(tr("Crop"), QStringLiteral("crop"));
    layout->addWidget(m_section);

    for (const EnumCase<LayerCrop::Edge>& edge : EnumTraits<LayerCrop::Edge>::cases) {
        // The rows follow the order of the enum's cases, so a case added there gets its row and
        // object name without a change here.
        auto* row = new AnimatablePropertyRow(
            context, tr(edge.displayName), PropertyAddress::crop(layerID, edge.value),
            PropertyEditorKind::number(NumericField::Range{0, cropEdgeLimit}, 1, QStringLiteral("px"), 0), time);
        row->setObjectName(QStringLiteral("cropEdge.") + QString::fromUtf8(edge.rawValue));
        m_section->addRow(row);
    }

    // Made without text; showCropMode() at the end of the constructor fills it in, so the button
    // must exist before that call.
    m_cropMode = SectionParts::linkButton(QString(), QStringLiteral("cropMode"));
    applyStatusTip(m_cropMode, tr("Drag the crop edges on the stage"));
    connect(m_cropMode, &QPushButton::clicked, this, &CropSection::toggleCropMode);
    m_section->addRow(m_cropMode);

    QPushButton* reset = SectionParts::linkButton(tr("Reset Crop"), QStringLiteral("resetCrop"));
    applyStatusTip(reset, tr("Show the whole picture again"));
    connect(reset, &QPushButton::clicked, this, &CropSection::resetCrop);
    m_section->addRow(SectionParts::spacedAbove(reset, QMTheme::PixelSpacing::tight));

    // The signal reports later changes only, hence the direct call after it. With this section as
    // receiver, the connection ends when the section is destroyed.
    connect(&context.editor().stageView(), &StageViewState::croppingLayerIDChanged, this, &CropSection::showCropMode);
    showCropMode();
}

bool CropSection::isCroppingThisLayer() const
{
    return m_context.editor().stageView().croppingLayerID() == m_layerID;
}

void CropSection::showCropMode()
{
    m_cropMode->setText(isCroppingThisLayer() ? tr("Done Cropping") : tr("Crop on Stage"));
}

// The text is not touched here: the editor's change signal brings it round through showCropMode().
void CropSection::toggleCropMode()
{
    EditorState& editor = m_context.editor();
    if (isCroppingThisLayer())
        editor.endCropping();
    else
        editor.beginCropping(m_layerID);
}

void CropSection::resetCrop()
{
    m_context.document().resetCrop(m_layerID, m_context.undoManager());
}
