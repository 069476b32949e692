#pragma once

// The right-hand column of the editing window. It shows the selected media
// asset or disk file, or else one of three tabs chosen in its header: Layer
// (the selected layer's header and sections), Effects and Composition. The
// panel only reads the selection and the project; the one value it writes is
// the editor state's inspector tab.
//
// Section widgets are made only when what the column shows changes: the
// library selection, the tab, the selected layer or its kind, or the active
// composition. Any other change of the document or the selection refreshes
// them in place, and a new playhead time only hands the property rows their
// new time, so a field being typed into keeps its text and focus.
//
// Children by object name: "inspectorTabPicker" with "inspectorTab.Layer",
// "inspectorTab.Effects" and "inspectorTab.Composition"; "inspectorColumn";
// "inspectorPlaceholder"; "layerHeader"; the sections' own names.

#include "model/layer/LayerContent.h"

#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <optional>

struct Composition;
struct Layer;
struct MediaAsset;
class CompositionSettingsSection;
class LayerContentSection;
class FileInspector;
class LayerHeaderSection;
class MediaAssetInspector;
class AudioSection;
class EffectsSection;
class MasksSection;
class PanelContainer;
class TransformSection;
class QButtonGroup;
class QVBoxLayout;
class WorkspaceContext;

class InspectorPanel : public QWidget {
    Q_OBJECT

public:
    enum class Shown { mediaAsset, file, layerTab, effectsTab, compositionTab };

    explicit InspectorPanel(WorkspaceContext& context, QWidget* parent = nullptr);
    ~InspectorPanel() override;

    Shown shown() const { return m_subject.shown; }
    PanelContainer* container() const { return m_container; }
    // The inspector of the selected media asset; none while not shown.
    MediaAssetInspector* assetInspector() const { return m_assetInspector; }
    // The inspector of the picked disk file; none while not shown.
    FileInspector* fileInspector() const { return m_fileInspector; }
    QWidget* tabPicker() const { return m_tabPicker; }
    // How many times the column's sections were made; for the tests of
    // in-place refreshes.
    int buildCount() const { return m_buildCount; }

    // The layer the Layer and Effects tabs show: the primary layer, else the
    // first selected one; none when the composition lacks it.
    static const Layer* selectedLayer(const WorkspaceContext& context);
    static const MediaAsset* selectedAsset(const WorkspaceContext& context);

    // Follows the document and the selection (connected to their signals).
    void refresh();
    // Hands the property rows the playhead's time.
    void refreshTime();

private:
    struct Subject {
        Shown shown = Shown::layerTab;
        QUuid assetID;
        QUrl fileURL;
        QUuid layerID;
        std::optional<LayerKind> layerKind;
        QUuid compositionID;
        bool operator==(const Subject&) const = default;
    };

    Subject currentSubject() const;
    void rebuild();
    void addPlaceholder(const QString& text);
    void buildLayerTab(const Layer& layer, const Composition& composition);
    void syncTabPicker();

    WorkspaceContext& m_context;
    PanelContainer* m_container = nullptr;
    QWidget* m_tabPicker = nullptr;
    QButtonGroup* m_tabs = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    QWidget* m_sections = nullptr;
    LayerHeaderSection* m_header = nullptr;
    LayerContentSection* m_content = nullptr;
    MediaAssetInspector* m_assetInspector = nullptr;
    FileInspector* m_fileInspector = nullptr;
    CompositionSettingsSection* m_settings = nullptr;
    TransformSection* m_transform = nullptr;
    AudioSection* m_audio = nullptr;
    MasksSection* m_masks = nullptr;
    EffectsSection* m_effects = nullptr;
    Subject m_subject;
    bool m_built = false;
    int m_buildCount = 0;
};
