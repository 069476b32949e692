/*
 * Lists a layer's masks as cards and turns the cards' buttons into document edits or a stage
 * selection. setLayer copies the layer and hands the mask ids to the lazy list, whose hooks build
 * or refresh cards from that copy by index. Clicks travel the other way: a card calls its section,
 * which writes to the document with the layer's id and the undo manager and leaves its own copy as
 * it was. The highlight follows the stage's selected mask id, whether it was set here or
 * elsewhere.
 */
#include "inspector/masks/MasksSection.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorSection.h"
#include "inspector/masks/MaskPathKeyframeRow.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "inspector/sections/LazyCardList.h"
#include "inspector/sections/SectionParts.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper end of the feather field's range, in px; the lower end is 0.
constexpr double maskFeatherLimit = 1000;

} // namespace

// ---- MaskCard ----

MaskCard::MaskCard(WorkspaceContext& context, MasksSection& section, const QUuid& layerID, const LayerMask& mask,
                   const QMTime& time, QWidget* parent)
    : QWidget(parent), m_mask(mask)
{
    setObjectName(QStringLiteral("maskCard"));
    setProperty("maskID", mask.id);
    auto* layout = new QVBoxLayout(this);
    const int tight = QMTheme::PixelSpacing::tight;
    const int small = QMTheme::PixelSpacing::small;
    layout->setContentsMargins(small, tight, small, tight);
    layout->setSpacing(tight);

    auto* header = new QHBoxLayout;
    header->setSpacing(tight);
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("maskName"));
    // A project's names are text, never markup.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(QMTheme::Typography::labelStrong());
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textPrimary());
    m_name->setPalette(palette);
    header->addWidget(m_name, 1);
    // The toggles' lambdas read m_mask at the moment of the click, so they act on the mask last
    // given to setMask and not on the constructor's argument.
    m_enabled = new IconToggleButton(QStringLiteral("eye"), mask.isEnabled, tr("Enable mask"),
                                     [this, &section] { section.toggleEnabled(m_mask); });
    m_enabled->setObjectName(QStringLiteral("maskEnabled"));
    header->addWidget(m_enabled);
    m_inverted = new IconToggleButton(QStringLiteral("circle.lefthalf.filled"), mask.inverted, tr("Invert mask"),
                                      [this, &section] { section.toggleInverted(m_mask); });
    m_inverted->setObjectName(QStringLiteral("maskInverted"));
    header->addWidget(m_inverted);
    auto* remove = new IconButton(QStringLiteral("trash"), tr("Delete mask"), QMTheme::Palette::textTertiary(),
                                  [this, &section] { section.deleteMask(m_mask.id); });
    remove->setObjectName(QStringLiteral("maskDelete"));
    header->addWidget(remove);
    layout->addLayout(header);

    // Both rows get an address made from the layer id and the mask id, and setMask does not change
    // it. A card therefore belongs to one mask for its whole life, and setMask must be given that
    // same mask in a newer state.
    m_pathRow = new MaskPathKeyframeRow(context, PropertyAddress::maskPath(layerID, mask.id), time);
    layout->addWidget(m_pathRow);
    m_feather = new AnimatablePropertyRow(
        context, tr("Feather"), PropertyAddress::maskFeather(layerID, mask.id),
        PropertyEditorKind::number(NumericField::Range{0, maskFeatherLimit}, 1.0, QStringLiteral("px"), 0), time);
    layout->addWidget(m_feather);

    QPushButton* edit = SectionParts::linkButton(tr("Edit on Stage"), QStringLiteral("editMaskOnStage"));
    applyStatusTip(edit, tr("Select this mask so its points and handles appear on the stage"));
    connect(edit, &QPushButton::clicked, this, [this, &section] { section.editOnStage(m_mask.id); });
    layout->addWidget(edit);
    setMask(mask);
}

void MaskCard::setMask(const LayerMask& mask)
{
    m_mask = mask;
    m_name->setText(mask.name);
    m_enabled->setOn(mask.isEnabled);
    m_inverted->setOn(mask.inverted);
}

void MaskCard::setTime(const QMTime& time)
{
    m_pathRow->setTime(time);
    m_feather->setTime(time);
}

void MaskCard::setHighlighted(bool highlighted)
{
    // showSelection calls this on each card made, at every selection change. The early return
    // limits repaints to the card that loses the highlight and the one that gains it.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void MaskCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_highlighted ? QMTheme::withAlpha(QMTheme::Palette::accentMuted(),
                                                           QMTheme::Palette::accentMuted().alphaF() * 0.45)
                                      : QMTheme::withAlpha(QMTheme::Palette::panelElevated(), 0.4);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
    painter.fillPath(path, fill);
}

// ---- MasksSection ----

MasksSection::MasksSection(WorkspaceContext& context, const Layer& layer, const QMTime& time, QWidget* parent)
    : QWidget(parent), m_context(context), m_layer(layer), m_time(time)
{
    setObjectName(QStringLiteral("masksSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new InspectorSection(tr("Masks"), QStringLiteral("circle.dashed"));
    layout->addWidget(m_section);

    m_empty = SectionParts::caption(tr("No masks — add a rectangle or ellipse path."), QStringLiteral("masksEmpty"));
    m_section->addRow(m_empty);
    LazyCardList::Hooks hooks;
    // The list can call this long after setLayer or a selection change. It takes the mask, the
    // time and the highlight from their current values, since setTime and showSelection reach only
    // cards that already exist. The index is into m_layer.masks, which has to match the keys last
    // given to the list.
    hooks.make = [this](size_t i) -> QWidget* {
        const LayerMask& mask = m_layer.masks[i];
        auto* card = new MaskCard(m_context, *this, m_layer.id, mask, m_time);
        card->setHighlighted(m_context.editor().stageView().selectedMaskID() == mask.id);
        return card;
    };
    hooks.refresh = [this](QWidget* card, size_t i) { static_cast<MaskCard*>(card)->setMask(m_layer.masks[i]); };
    hooks.kind = [](size_t) { return QStringLiteral("mask"); };
    m_cardList = new LazyCardList(std::move(hooks), QMTheme::PixelSpacing::tight);
    m_cardList->setObjectName(QStringLiteral("maskCards"));
    m_section->addRow(m_cardList);

    m_add = SectionParts::menuButton(tr("Add Mask"), QStringLiteral("plus"), QMTheme::Typography::label(),
                                     QStringLiteral("addMask"));
    // Parented to the button, because QToolButton::setMenu does not take ownership.
    auto* menu = new QMenu(m_add);
    for (const EnumCase<MaskShapePreset>& c : EnumTraits<MaskShapePreset>::cases) {
        const MaskShapePreset shape = c.value;
        menu->addAction(tr(c.displayName), this, [this, shape] { addMask(shape); });
    }
    m_add->setMenu(menu);
    m_section->addRow(SectionParts::spacedAbove(m_add, QMTheme::PixelSpacing::tight));

    connect(&context.editor().stageView(), &StageViewState::selectedMaskIDChanged, this, &MasksSection::showSelection);
    setLayer(layer);
}

MasksSection::~MasksSection() = default;

std::vector<MaskCard*> MasksSection::cards() const
{
    std::vector<MaskCard*> shown;
    for (QWidget* card : m_cardList->cards())
        shown.push_back(static_cast<MaskCard*>(card));
    return shown;
}

void MasksSection::setLayer(const Layer& layer)
{
    // The copy comes first, because the hooks read m_layer.masks by index. With the old copy, a
    // layer that grew from two masks to three would be read at index 2 in a vector of size 2.
    m_layer = layer;
    std::vector<QUuid> keys;
    keys.reserve(layer.masks.size());
    for (const LayerMask& mask : layer.masks)
        keys.push_back(mask.id);
    m_cardList->setKeys(keys);
    m_empty->setVisible(layer.masks.empty());
    m_cardList->setVisible(!layer.masks.empty());
    showSelection();
}

void MasksSection::setTime(const QMTime& time)
{
    // Kept for the cards still to be made, which read it in hooks.make.
    m_time = time;
    for (MaskCard* card : cards())
        card->setTime(time);
}

void MasksSection::showSelection()
{
    // An empty optional equals no id, so with nothing selected each card loses its highlight.
    const std::optional<QUuid>& selected = m_context.editor().stageView().selectedMaskID();
    for (MaskCard* card : cards())
        card->setHighlighted(selected == card->maskID());
}

void MasksSection::addMask(MaskShapePreset shape)
{
    // An empty result means no mask was added; the selection, the crop mode and the status line
    // then stay as they are.
    const std::optional<QUuid> added = m_context.document().addMask(shape, m_layer.id, m_context.undoManager());
    if (!added)
        return;
    EditorState& editor = m_context.editor();
    StageViewState& stage = editor.stageView();
    // Puts the stage straight into editing the new mask: its first vertex, index 0, is selected,
    // mask display is switched on and cropping ends. The change of the selected id comes back
    // through showSelection, which moves the highlight.
    stage.setSelectedMaskID(*added);
    stage.setSelectedMaskVertexIndex(0);
    stage.setShowsMasks(true);
    editor.endCropping();
    editor.showStatus(tr("Added %1 mask — click a node to reshape its curves.").arg(displayName(shape).toLower()));
}

// Asks for the opposite of what the card showed, not of the document's present value: a card
// showing an enabled mask asks for false. toggleInverted works the same way.
void MasksSection::toggleEnabled(const LayerMask& shown)
{
    m_context.document().setMaskEnabled(!shown.isEnabled, shown.id, m_layer.id, m_context.undoManager());
}

void MasksSection::toggleInverted(const LayerMask& shown)
{
    m_context.document().setMaskInverted(!shown.inverted, shown.id, m_layer.id, m_context.undoManager());
}

void MasksSection::deleteMask(const QUuid& maskID)
{
    // The card may go away with the document's change: nothing of it is
    // used after the call.
    const QUuid layerID = m_layer.id;
    EditorState& editor = m_context.editor();
    m_context.document().removeMask(maskID, layerID, m_context.undoManager());
    if (editor.stageView().selectedMaskID() == maskID)
        editor.stageView().setSelectedMaskID(std::nullopt);
}

// Prepares the stage as addMask does for a new mask, and also selects the mask's layer and expands
// its property rows in the timeline. The document's masks are not changed.
void MasksSection::editOnStage(const QUuid& maskID)
{
    EditorState& editor = m_context.editor();
    StageViewState& stage = editor.stageView();
    stage.setSelectedMaskID(maskID);
    stage.setSelectedMaskVertexIndex(0);
    stage.setShowsMasks(true);
    editor.endCropping();
    editor.selection().selectLayer(m_layer.id);
    editor.timelineView().expandPropertyRows(m_layer.id);
    editor.showStatus(tr("Click a node · drag handles to curve · double-click for smooth/sharp"));
}
