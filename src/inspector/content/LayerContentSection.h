#pragma once

// The last part of the Layer tab: the editor of what the selected layer
// shows. A text layer gets the "Text" section, a shape the "Shape" section,
// a solid the "Solid" section, and video, audio and image layers the
// "Source" details of their asset as the project holds it now. Adjustment
// and nested-composition layers get nothing here.
//
// Made for one layer and refreshed in place with its new value, so a field
// being typed into keeps its text and focus; a layer of another kind gets a
// new editor.

#include "model/animation/QMTime.h"
#include "model/layer/LayerContent.h"

#include <QWidget>

struct Composition;
struct Layer;
class InspectorSection;
class WorkspaceContext;

class LayerContentSection : public QWidget {
    Q_OBJECT

public:
    LayerContentSection(WorkspaceContext& context, const Layer& layer, const Composition& composition, QMTime time,
                        QWidget* parent = nullptr);

    // The layer and the composition as they are now.
    void setLayer(const Layer& layer, const Composition& composition);
    // The editor shown; none for adjustment and nested-composition layers.
    InspectorSection* editor() const { return m_editor; }

private:
    void build(const Layer& layer, const Composition& composition);

    WorkspaceContext& m_context;
    QMTime m_time;
    LayerKind m_kind = LayerKind::adjustment;
    InspectorSection* m_editor = nullptr;
};
