/*
 * Keeps the inspector column matched to the selection, the tab and the project. Document,
 * selection and tab signals lead to refresh(), which works out a Subject, compares it with the one
 * last shown and either hands the existing sections new values or calls rebuild(). The section
 * pointers double as the record of what is built: null means not shown, and rebuild() clears them
 * before it makes new ones. Playhead changes take a shorter way through refreshTime(), which never
 * rebuilds. A click on a tab button only writes the editor state, and the panel follows the signal
 * that comes back.
 */
#include "inspector/panel/InspectorPanel.h"

#include "document/ProjectDocument.h"
#include "inspector/audio/AudioSection.h"
#include "inspector/composition/CompositionSettingsSection.h"
#include "inspector/content/LayerContentSection.h"
#include "inspector/layer/LayerHeaderSection.h"
#include "inspector/media/FileInspector.h"
#include "inspector/media/MediaAssetInspector.h"
#include "inspector/effects/EffectsSection.h"
#include "inspector/masks/MasksSection.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "inspector/transform/CropSection.h"
#include "inspector/transform/TransformSection.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"
#include "playback/PlaybackController.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using InspectorTab = InspectorViewState::InspectorTab;

constexpr int tabPickerWidth = 110;

QString tabName(InspectorTab tab)
{
    return QString::fromUtf8(enumCase(tab).rawValue);
}

} // namespace

InspectorPanel::InspectorPanel(WorkspaceContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_tabPicker = new QWidget;
    m_tabPicker->setObjectName(QStringLiteral("inspectorTabPicker"));
    m_tabPicker->setFixedWidth(tabPickerWidth);
    const QString pickerTip = tr("Layer, Effects or Composition settings");
    applyStatusTip(m_tabPicker, pickerTip);
    auto* pickerLayout = new QHBoxLayout(m_tabPicker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(QMTheme::PixelSpacing::minimal);
    m_tabs = new QButtonGroup(m_tabPicker);
    m_tabs->setExclusive(true);
    for (const EnumCase<InspectorTab>& c : EnumTraits<InspectorTab>::cases) {
        const InspectorTab tab = c.value;
        auto* button = new IconToggleButton(InspectorViewState::symbolName(tab), false, pickerTip, {}, m_tabPicker);
        button->setObjectName(QStringLiteral("inspectorTab.") + tabName(tab));
        button->setCheckable(true);
        // The look follows the checked state the group keeps.
        connect(button, &QAbstractButton::toggled, button, &IconToggleButton::setOn);
        // The enum value is the button's id; the click handler casts it back, and syncTabPicker()
        // finds the button by it.
        m_tabs->addButton(button, int(c.value));
        pickerLayout->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked(), so syncTabPicker() can set a button
    // without writing the tab back.
    connect(m_tabs, &QButtonGroup::idClicked, this,
            [this](int id) { m_context.editor().inspectorView().setInspectorTab(InspectorTab(id)); });

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("inspectorColumn"));
    m_column->setAutoFillBackground(true);
    QPalette palette = m_column->palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    m_column->setPalette(palette);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    // The stretch stays last and takes the spare height; rebuild() inserts the sections at index
    // 0, above it.
    m_columnLayout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inspectorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_column);

    m_container =
        new PanelContainer(tr("Inspector"), QStringLiteral("slider.horizontal.3"), scroll, m_tabPicker, this);
    layout->addWidget(m_container);

    EditorState& editor = m_context.editor();
    const SelectionState& selection = editor.selection();
    // One user action may raise several of these signals. Each runs refresh() anew, and once the
    // subject matches, the later ones only renew values.
    connect(&m_context.document(), &ProjectDocument::projectChanged, this, &InspectorPanel::refresh);
    connect(&selection, &SelectionState::selectedLayerIDsChanged, this, &InspectorPanel::refresh);
    connect(&selection, &SelectionState::primaryLayerIDChanged, this, &InspectorPanel::refresh);
    connect(&selection, &SelectionState::selectedAssetIDsChanged, this, &InspectorPanel::refresh);
    connect(&selection, &SelectionState::selectedFileURLChanged, this, &InspectorPanel::refresh);
    connect(&editor.inspectorView(), &InspectorViewState::inspectorTabChanged, this, &InspectorPanel::refresh);
    connect(&m_context.playback(), &PlaybackController::currentTimeChanged, this, &InspectorPanel::refreshTime);
    refresh();
}

InspectorPanel::~InspectorPanel() = default;

// A primary id that the composition lacks gives null; the fallback to another selected layer is
// for no primary id at all. The layer is looked up at each call and the panel itself keeps only
// ids, so it holds no layer pointer across a change of the project.
const Layer* InspectorPanel::selectedLayer(const WorkspaceContext& context)
{
    const SelectionState& selection = context.editor().selection();
    std::optional<QUuid> id = selection.primaryLayerID();
    if (!id && !selection.selectedLayerIDs().isEmpty())
        id = *selection.selectedLayerIDs().begin();
    const Composition* composition = context.composition();
    if (!id || !composition)
        return nullptr;
    return composition->layer(*id);
}

// With several assets selected, this takes whichever id the set yields first, in no meaningful
// order. currentSubject() reads the same first element, so the id it records belongs to the asset
// found here.
const MediaAsset* InspectorPanel::selectedAsset(const WorkspaceContext& context)
{
    const QSet<QUuid>& ids = context.editor().selection().selectedAssetIDs();
    if (ids.isEmpty())
        return nullptr;
    return context.document().project().asset(*ids.begin());
}

// An asset goes before a file, and a file before the tabs. An asset id that the project does not
// know counts as no asset, so the choice falls through to the file or the tab. Only the fields
// that matter to the case are filled in, because a difference in any field can make refresh()
// rebuild.
InspectorPanel::Subject InspectorPanel::currentSubject() const
{
    Subject subject;
    const EditorState& editor = m_context.editor();
    if (selectedAsset(m_context)) {
        subject.shown = Shown::mediaAsset;
        subject.assetID = *editor.selection().selectedAssetIDs().begin();
        return subject;
    }
    if (const std::optional<QUrl>& file = editor.selection().selectedFileURL()) {
        subject.shown = Shown::file;
        subject.fileURL = *file;
        return subject;
    }
    const Composition* composition = m_context.composition();
    if (composition)
        subject.compositionID = composition->id;
    switch (editor.inspectorView().inspectorTab()) {
    case InspectorTab::layer:
        subject.shown = Shown::layerTab;
        break;
    case InspectorTab::effects:
        subject.shown = Shown::effectsTab;
        break;
    case InspectorTab::composition:
        // Returns before the layer is recorded, so that selecting another layer does not remake
        // the composition's sections.
        subject.shown = Shown::compositionTab;
        return subject;
    }
    if (const Layer* layer = selectedLayer(m_context)) {
        subject.layerID = layer->id;
        // The kind is part of the subject because buildLayerTab(), not setLayer(), decides which
        // sections a layer gets.
        subject.layerKind = layer->kind();
    }
    return subject;
}

// Takes one of three ways: hand an open asset or file inspector its next subject, rebuild the
// column, or renew the values of the sections already there. On the Layer tab, going from layer A
// to layer B changes layerID and rebuilds, while a new name for A leaves the subject equal and
// only reaches the setters.
void InspectorPanel::refresh()
{
    const Subject subject = currentSubject();
    // The asset inspector stays while assets are shown and takes the next
    // one in place.
    if (m_assetInspector && subject.shown == Shown::mediaAsset && m_subject.shown == Shown::mediaAsset) {
        m_subject = subject;
        if (const MediaAsset* asset = selectedAsset(m_context))
            m_assetInspector->setAsset(*asset);
        return;
    }
    // So does the file inspector for the next file.
    if (m_fileInspector && subject.shown == Shown::file && m_subject.shown == Shown::file) {
        m_subject = subject;
        m_fileInspector->setURL(subject.fileURL);
        m_fileInspector->refresh();
        return;
    }
    // m_built forces the first build: with no composition and the Layer tab chosen, the first
    // subject equals the default one and would otherwise count as already shown.
    if (!m_built || !(subject == m_subject)) {
        m_subject = subject;
        rebuild();
        return;
    }
    // The same subject: the sections made for it show the new values.
    const Composition* composition = m_context.composition();
    // The sections that the current tab lacks are null, so each is checked. On the Composition tab
    // only m_settings can be set, even with a layer selected.
    if (const Layer* layer = selectedLayer(m_context)) {
        if (composition) {
            if (m_header)
                m_header->setLayer(*layer, *composition);
            if (m_content)
                m_content->setLayer(*layer, *composition);
        }
        if (m_transform)
            m_transform->setLayer(*layer);
        if (m_audio)
            m_audio->setLayer(*layer);
        if (m_masks)
            m_masks->setLayer(*layer);
        if (m_effects)
            m_effects->setLayer(*layer);
    }
    if (m_settings && composition)
        m_settings->setComposition(*composition);
}

void InspectorPanel::refreshTime()
{
    const QMTime time = m_context.playback().currentTime();
    if (m_masks)
        m_masks->setTime(time);
    if (m_effects)
        m_effects->setTime(time);
    // findChildren() searches at every depth, so a row gets the time without its section having to
    // pass it on.
    for (AnimatablePropertyRow* row : m_column->findChildren<AnimatablePropertyRow*>())
        row->setTime(time);
}

void InspectorPanel::syncTabPicker()
{
    const bool tabs = m_subject.shown != Shown::mediaAsset && m_subject.shown != Shown::file;
    m_tabPicker->setVisible(tabs);
    const InspectorTab tab = m_context.editor().inspectorView().inspectorTab();
    // The exclusive group unchecks the former button, and the toggled signals then update the look
    // of both.
    if (QAbstractButton* button = m_tabs->button(int(tab)))
        button->setChecked(true);
}

void InspectorPanel::addPlaceholder(const QString& text)
{
    auto* label = new QLabel(text, m_sections);
    label->setObjectName(QStringLiteral("inspectorPlaceholder"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(QMTheme::Typography::label());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    label->setPalette(palette);
    const int inset = QMTheme::PixelSpacing::xLarge;
    label->setContentsMargins(inset, inset, inset, inset);
    m_sections->layout()->addWidget(label);
}

// Sections stack from top to bottom in the order they are added here. The visual and audio tests
// are independent, so a layer may pass both, either or neither: one that can produce audio but is
// not visual gets the header, audio and content sections alone.
void InspectorPanel::buildLayerTab(const Layer& layer, const Composition& composition)
{
    QLayout* layout = m_sections->layout();
    m_header = new LayerHeaderSection(layer, composition, m_sections);
    layout->addWidget(m_header);
    const QMTime time = m_context.playback().currentTime();
    if (layer.isVisual()) {
        m_transform = new TransformSection(m_context, layer, time, m_sections);
        layout->addWidget(m_transform);
        layout->addWidget(new CropSection(m_context, layer.id, time, m_sections));
        m_masks = new MasksSection(m_context, layer, time, m_sections);
        layout->addWidget(m_masks);
    }
    if (layer.content.canProduceAudio()) {
        m_audio = new AudioSection(m_context, layer, time, m_sections);
        layout->addWidget(m_audio);
    }
    m_content = new LayerContentSection(m_context, layer, composition, time, m_sections);
    layout->addWidget(m_content);
}

// Reads m_subject, so refresh() has to store the new subject before it calls this.
void InspectorPanel::rebuild()
{
    m_built = true;
    ++m_buildCount;
    // These point into the sections about to be freed and must not outlive them; the branch taken
    // below sets only those it makes.
    m_header = nullptr;
    m_content = nullptr;
    m_assetInspector = nullptr;
    m_fileInspector = nullptr;
    m_settings = nullptr;
    m_transform = nullptr;
    m_audio = nullptr;
    m_masks = nullptr;
    m_effects = nullptr;
    if (m_sections) {
        // Out of the column at once, freed later: the change may come from
        // inside it.
        m_columnLayout->removeWidget(m_sections);
        m_sections->hide();
        // Without a parent, the old sections are out of reach of the findChildren() call in
        // refreshTime() while they wait to be deleted.
        m_sections->setParent(nullptr);
        m_sections->deleteLater();
    }
    m_sections = new QWidget(m_column);
    m_sections->setObjectName(QStringLiteral("inspectorSections"));
    auto* layout = new QVBoxLayout(m_sections);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_columnLayout->insertWidget(0, m_sections);
    syncTabPicker();

    const Composition* composition = m_context.composition();
    switch (m_subject.shown) {
    case Shown::mediaAsset:
        // The dereference relies on currentSubject(), which picks mediaAsset only after finding
        // the asset, and on refresh() calling this in the same pass.
        m_assetInspector = new MediaAssetInspector(m_context, *selectedAsset(m_context), m_sections);
        layout->addWidget(m_assetInspector);
        break;
    case Shown::file:
        m_fileInspector = new FileInspector(m_context, m_subject.fileURL, m_sections);
        layout->addWidget(m_fileInspector);
        break;
    case Shown::layerTab:
        if (const Layer* layer = selectedLayer(m_context); layer && composition)
            buildLayerTab(*layer, *composition);
        else
            addPlaceholder(tr("Select a layer or media asset to inspect."));
        break;
    case Shown::effectsTab:
        if (const Layer* layer = selectedLayer(m_context)) {
            m_effects = new EffectsSection(m_context, *layer, m_context.playback().currentTime(), m_sections);
            layout->addWidget(m_effects);
        } else
            addPlaceholder(tr("Select a layer to add effects."));
        break;
    case Shown::compositionTab:
        // With no composition the column stays empty, without a placeholder.
        if (composition) {
            m_settings = new CompositionSettingsSection(m_context, *composition, m_sections);
            layout->addWidget(m_settings);
        }
        break;
    }
    // A widget added under a parent that is already on screen does not appear at once by itself,
    // so it is shown here, after it has been filled.
    m_sections->show();
}
