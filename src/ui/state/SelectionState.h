#pragma once

// What is selected in one window: layers of the active composition with
// their primary layer, one media asset of the library or one file on disk,
// and beside them the selected keyframes. A part of the window's editor
// state, whose rules for fields and signals it keeps (EditorState.h).
//
// At most one of the three subjects (layers, one media asset, one disk file)
// is non-empty. The layer selection and the primary layer, the anchor of
// range selection, change only through the selection operations: the
// primary layer is none exactly when no layer is selected, and is otherwise
// one of the selected layers. The operations that also end a mode of the
// stage (clearing the layer selection, selecting an asset or a file, pruning)
// belong to the editor state itself.

#include "model/layer/Layer.h"
#include "platform/value/CowVector.h"

#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

struct Composition;

class SelectionState : public QObject {
    Q_OBJECT

public:
    explicit SelectionState(QObject* parent = nullptr);

    const QSet<QUuid>& selectedLayerIDs() const { return m_selectedLayerIDs; }
    // Holds none or one: selecting an asset puts exactly one in it.
    const QSet<QUuid>& selectedAssetIDs() const { return m_selectedAssetIDs; }
    const std::optional<QUrl>& selectedFileURL() const { return m_selectedFileURL; }
    // Keyframe identifiers; the keyframe views write this set directly.
    const QSet<QUuid>& selectedKeyframes() const { return m_selectedKeyframes; }
    void setSelectedKeyframes(QSet<QUuid> ids);
    const std::optional<QUuid>& primaryLayerID() const { return m_primaryLayerID; }

    // Whether any layer is selected (assets, files and keyframes do not count).
    bool hasSelection() const { return !m_selectedLayerIDs.isEmpty(); }
    // Selects the one layer, or with `extending` toggles it in the selection.
    void selectLayer(const QUuid& layerID, bool extending = false);
    // Makes the listed layers the selection; the first becomes primary.
    void selectLayers(const std::vector<QUuid>& layerIDs);
    // The selection step of a click on a layer: Shift takes the range in
    // `order` (the composition's layers in its order) from the primary layer,
    // Ctrl toggles, anything else selects the layer alone.
    void click(const QUuid& layerID, const std::vector<QUuid>& order, Qt::KeyboardModifiers modifiers);
    // Selects the run of `order` from the primary layer to `target`.
    void selectRange(const QUuid& target, const std::vector<QUuid>& order);
    // Empties the asset selection only; a selected file stays selected.
    void clearAssetSelection();

Q_SIGNALS:
    void selectedLayerIDsChanged();
    void selectedAssetIDsChanged();
    void selectedFileURLChanged();
    void selectedKeyframesChanged();
    void primaryLayerIDChanged();

private:
    // The editor state's operations that span parts write the layer and
    // subject fields through these.
    friend class EditorState;
    void setSelectedLayerIDs(QSet<QUuid> ids);
    void setSelectedAssetIDs(QSet<QUuid> ids);
    void setSelectedFileURL(const std::optional<QUrl>& url);
    void setPrimaryLayerID(const std::optional<QUuid>& id);
    // Drops selected layers `composition` no longer has. An unchanged
    // selection sends no signal. It runs after every edit, so it looks the
    // layers up again only when their identifiers (or the selection) changed
    // since the last time.
    void keepLayersOf(const Composition& composition);

    QSet<QUuid> m_selectedLayerIDs;
    QSet<QUuid> m_selectedAssetIDs;
    std::optional<QUrl> m_selectedFileURL;
    QSet<QUuid> m_selectedKeyframes;
    std::optional<QUuid> m_primaryLayerID;

    // The layers and the selection at the last pruning.
    std::optional<CowVector<Layer>> m_prunedLayers;
    QSet<QUuid> m_prunedSelection;
    std::optional<QUuid> m_prunedPrimary;
};
