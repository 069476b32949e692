#pragma once

// The "Shape" section of a shape layer: kind, size, the corner of a
// rectangle, the sides of a polygon or points of a star, a star's inner
// radius, fill and stroke. The heading's symbol and the rows shown follow
// the kind; a change of kind changes the kind alone, so the values of rows
// it hides come back with their kind. Each number-field gesture is one undo
// step "Edit Shape" (live values in between); the kind picker, switches and
// swatches write one step per change.
//
// Children by object name: "shapeType", "shapeWidth", "shapeHeight",
// "shapeCorner", "shapeSides", "shapePoints", "shapeInner", "shapeFilled",
// "shapeFillColor", "shapeStroked", "shapeStrokeColor", "shapeStrokeWidth";
// the rows "shapeCornerRow", "shapeSidesRow", "shapePointsRow",
// "shapeInnerRow".

#include "inspector/InspectorSection.h"
#include "model/layer/ShapeContent.h"

#include <QUuid>

#include <functional>

class ColorWheelPicker;
class InspectorRow;
class NumericField;
class QComboBox;
class SwitchControl;
class WorkspaceContext;

class ShapeContentEditor : public InspectorSection {
    Q_OBJECT

public:
    ShapeContentEditor(WorkspaceContext& context, const QUuid& layerID, const ShapeContent& content,
                       QWidget* parent = nullptr);

    const ShapeContent& content() const { return m_content; }
    void setContent(const ShapeContent& content);

    // The whole side count a field's value stands for: halves away from
    // zero, within 3 … 24; a value that is not a number keeps `current`.
    static qint64 sideCount(double value, qint64 current);

private:
    void write(const std::function<void(ShapeContent&)>& change);
    void writeLive(const std::function<void(ShapeContent&)>& change);
    void showKind();

    WorkspaceContext& m_context;
    QUuid m_layerID;
    ShapeContent m_content;

    QComboBox* m_type = nullptr;
    NumericField* m_width = nullptr;
    NumericField* m_height = nullptr;
    NumericField* m_corner = nullptr;
    NumericField* m_sides = nullptr;
    NumericField* m_points = nullptr;
    NumericField* m_inner = nullptr;
    SwitchControl* m_filled = nullptr;
    ColorWheelPicker* m_fillColor = nullptr;
    SwitchControl* m_stroked = nullptr;
    ColorWheelPicker* m_strokeColor = nullptr;
    NumericField* m_strokeWidth = nullptr;
    InspectorRow* m_cornerRow = nullptr;
    InspectorRow* m_sidesRow = nullptr;
    InspectorRow* m_pointsRow = nullptr;
    InspectorRow* m_innerRow = nullptr;
};
