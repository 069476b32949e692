#pragma once

// The "Transform" section of the Layer tab: rows for position, scale,
// rotation, anchor, opacity and skew, the two flip toggles, the blend mode
// picker and "Reset Transform". Each control is one document edit on this
// layer alone, whatever else is selected. The flips write the negation of
// what they show.
//
// Made once for its layer; `setLayer` shows a newer copy in place, and the
// property rows follow the document themselves.
//
// Children by object name: "transformSection", the rows
// "transform.<channel>" ("transform.opacity"), "flipHorizontal",
// "flipVertical", "blendMode", "resetTransform".

#include "model/layer/Layer.h"

#include <QWidget>

class IconToggleButton;
class InspectorSection;
class QComboBox;
class WorkspaceContext;

class TransformSection : public QWidget {
    Q_OBJECT

public:
    TransformSection(WorkspaceContext& context, const Layer& layer, const QMTime& time, QWidget* parent = nullptr);

    void setLayer(const Layer& layer);
    InspectorSection* section() const { return m_section; }

    void flipHorizontally();
    void flipVertically();
    void chooseBlendMode(QMBlendMode mode);
    void resetTransform();

private:
    WorkspaceContext& m_context;
    Layer m_layer;
    InspectorSection* m_section = nullptr;
    IconToggleButton* m_flipH = nullptr;
    IconToggleButton* m_flipV = nullptr;
    QComboBox* m_blend = nullptr;
};
