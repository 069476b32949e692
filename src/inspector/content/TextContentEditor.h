#pragma once

// The "Text" section of a text layer: the type-on row, the text itself and
// the rows for font, size, colour, alignment, tracking, line gap, stroke,
// shadow and backing. Each edit writes the layer's whole text content with
// one field changed, as one undo step "Edit Text": one per change the text
// box reports, per colour, font, alignment or shadow change, and per gesture
// of a number field (live values in between). A font or alignment that is
// already set writes nothing. The type-on row keys the layer's reveal as the
// property rows do.
//
// The section is made for one layer and refreshed in place with its new
// content; the text box keeps its cursor when its text is unchanged.
//
// Children by object name: "textReveal", "textBox", "textFont", "textSize",
// "textColor", "textAlignment" (buttons "textAlignment.left", ".center",
// ".right"), "textTracking", "textLineGap", "textStrokeColor",
// "textStrokeWidth", "textShadow", "textBacking".

#include "inspector/InspectorSection.h"
#include "model/animation/QMTime.h"
#include "model/layer/TextContent.h"

#include <QUuid>

#include <functional>

class AnimatablePropertyRow;
class ColorWheelPicker;
class FontPickerButton;
class NumericField;
class QButtonGroup;
class LongTextEdit;
class SwitchControl;
class WorkspaceContext;

class TextContentEditor : public InspectorSection {
    Q_OBJECT

public:
    TextContentEditor(WorkspaceContext& context, const QUuid& layerID, const TextContent& content, QMTime time,
                      QWidget* parent = nullptr);

    const TextContent& content() const { return m_content; }
    // The layer's content as now stored: every control shows it.
    void setContent(const TextContent& content);

private:
    // One edit of one field as its own undo step.
    void write(const std::function<void(TextContent&)>& change);
    // One live value of a number field's gesture.
    void writeLive(const std::function<void(TextContent&)>& change);
    void textEdited();

    WorkspaceContext& m_context;
    QUuid m_layerID;
    TextContent m_content;

    AnimatablePropertyRow* m_reveal = nullptr;
    LongTextEdit* m_text = nullptr;
    FontPickerButton* m_font = nullptr;
    NumericField* m_size = nullptr;
    ColorWheelPicker* m_color = nullptr;
    QButtonGroup* m_alignment = nullptr;
    NumericField* m_tracking = nullptr;
    NumericField* m_lineGap = nullptr;
    ColorWheelPicker* m_strokeColor = nullptr;
    NumericField* m_strokeWidth = nullptr;
    SwitchControl* m_shadow = nullptr;
    ColorWheelPicker* m_backing = nullptr;
};
