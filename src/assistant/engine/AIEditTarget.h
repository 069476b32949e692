#pragma once

// What the assistant edits, as the engine sees a document window: its
// document, the undo history a turn's one step goes to, and its layer
// selection, which the tools set as they go. The window builds it from its
// own objects; each part is held weakly, so the parts of a closed window
// read as gone.

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <vector>

class ProjectDocument;
class UndoManager;

// The selection of one window as the tools change it.
class AILayerSelection : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Makes the layers the selection, the first one primary; no media asset
    // or file stays selected. An empty list selects nothing.
    virtual void selectLayers(const std::vector<QUuid>& layerIDs) = 0;
    // Selects no layer and no keyframe, and ends editing a text on the stage.
    virtual void clearLayerSelection() = 0;
    // Selects no media asset.
    virtual void clearAssetSelection() = 0;
};

struct AIEditTarget {
    QPointer<ProjectDocument> document;
    // The history a turn's one step goes to: the window's own, or
    // UndoManager::discarding() for edits that no history keeps.
    QPointer<UndoManager> undoManager;
    QPointer<AILayerSelection> selection;
};
