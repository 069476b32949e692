#pragma once

// The inspector line that edits and animates one property of one layer:
// the keyframe controls (stopwatch, keyframe button with its menu), the
// title and the editor of the row's kind. It reads the value at its time
// (the playhead) and writes every edit through the document, which sets the
// base value or a keyframe by the animation mode and the keyframes already
// there. Number fields and the slider make one undo step per gesture named
// "Set <title>"; the swatch and the switch write one step per change, named
// by the document after the property.
//
// The row is made once for its place and refreshed in place: on every change
// of the document and of the animation mode, and when its owner hands it a
// new time. A field being typed into keeps its text and focus. When the
// property cannot be found the row hides, taking no space.
//
// Children by object name: "propertyField" (number, slider and angle kinds),
// "propertySlider", "propertyFieldX", "propertyFieldY", "propertySwatch",
// "propertySwitch", and the keyframe controls' "stopwatch", "keyframeButton",
// "keyframeSpacer".

#include "document/PropertyAddress.h"
#include "inspector/properties/PropertyEditorKind.h"
#include "model/animation/AnimatedProperty.h"
#include "model/animation/QMTime.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ColorWheelPicker;
class InspectorRow;
class NumericField;
class PropertyKeyframeControls;
class PropertyValue;
class QMenu;
class SwitchControl;
class ValueSlider;
class WorkspaceContext;

class AnimatablePropertyRow : public QWidget {
    Q_OBJECT

public:
    AnimatablePropertyRow(WorkspaceContext& context, const QString& title, PropertyAddress address,
                          PropertyEditorKind kind, QMTime time, QWidget* parent = nullptr);
    ~AnimatablePropertyRow() override;

    const QString& title() const { return m_title; }
    const PropertyAddress& address() const { return m_address; }
    const PropertyEditorKind& kind() const { return m_kind; }
    const QMTime& time() const { return m_time; }
    // A new playhead time: the values are read again.
    void setTime(const QMTime& time);
    // Where navigation seeks; the window's seek unless replaced.
    void setSeekToTime(std::function<void(const QMTime&)> seek) { m_seekToTime = std::move(seek); }

    // Reads the property again and shows it (or hides the row without one).
    void refresh();
    // The property as last read; none when it cannot be found.
    const std::optional<AnimatedProperty>& property() const { return m_property; }
    // The keyframe at the frame-snapped time, as last read.
    std::optional<Keyframe> keyframeHere() const;

    // Writes one value at the row's address and time; `interactive` for the
    // steps of a gesture inside an open interaction.
    void write(const PropertyValue& value, bool interactive);

    // The keyframe button's context menu as it would open now.
    std::unique_ptr<QMenu> keyframeMenu();
    void seek(const QMTime& time) const;

    WorkspaceContext& context() const { return m_context; }

private:
    QWidget* makeEditor();
    NumericField* numberEditor(double value, std::optional<PropertyEditorKind::Range> range, double sensitivity,
                               std::optional<QString> suffix, int decimals,
                               std::function<PropertyValue(double)> makeValue);
    void showValues();

    WorkspaceContext& m_context;
    QString m_title;
    PropertyAddress m_address;
    PropertyEditorKind m_kind;
    QMTime m_time;
    std::function<void(const QMTime&)> m_seekToTime;
    std::optional<AnimatedProperty> m_property;

    InspectorRow* m_row = nullptr;
    PropertyKeyframeControls* m_controls = nullptr;
    NumericField* m_field = nullptr;
    NumericField* m_fieldY = nullptr;
    ValueSlider* m_slider = nullptr;
    ColorWheelPicker* m_swatch = nullptr;
    SwitchControl* m_switch = nullptr;
};
