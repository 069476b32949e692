/*
 * Shows and edits one animatable property at the time the row was last given. The editor is made
 * once, for the kind passed at construction, and its number fields start at zero; refresh() looks
 * the property up again and showValues() fills in the values. Edits go the other way, through
 * write() to the document, whose projectChanged signal leads back to refresh(). Fields and sliders
 * write between beginInteraction() and endInteraction(), while colours and switches write in one
 * step. The editor pointers tell showValues() which kind was made.
 */
#include "inspector/properties/AnimatablePropertyRow.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "inspector/properties/PropertyKeyframeControls.h"
#include "inspector/properties/ValueSlider.h"
#include "platform/undo/UndoManager.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/SwitchControl.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// one by the type held. An editor kind that no lambda accepts fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Minimum, ideal and maximum widths of one field; a field that needs more
// than the minimum to show its numbers whole keeps that (up to the maximum).
void boundWidth(QWidget* widget, int minimum, int ideal, int maximum)
{
    // With bounds of 52 and 72, a field that needs 60 gets a minimum of 60, one that needs 40 gets
    // 52, and one that needs 90 stops at 72.
    widget->setMinimumWidth(std::clamp(widget->minimumSizeHint().width(), minimum, maximum));
    widget->setMaximumWidth(maximum);
    widget->resize(ideal, widget->height());
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

} // namespace

AnimatablePropertyRow::AnimatablePropertyRow(WorkspaceContext& context, const QString& title, PropertyAddress address,
                                             PropertyEditorKind kind, QMTime time, QWidget* parent)
    : QWidget(parent), m_context(context), m_title(title), m_address(std::move(address)), m_kind(std::move(kind)),
      m_time(time), m_seekToTime(context.seekFunction())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Read before makeEditor(), so that the colour binding has a property to answer with if it is
    // asked while the swatch is being made.
    m_property = m_context.document().property(m_address);

    m_controls = new PropertyKeyframeControls(*this);
    m_row = new InspectorRow(m_title, std::nullopt, makeEditor(), m_controls, this);
    layout->addWidget(m_row);

    connect(&m_context.document(), &ProjectDocument::projectChanged, this, &AnimatablePropertyRow::refresh);
    connect(&m_context.editor(), &EditorState::isAnimationModeEnabledChanged, this, &AnimatablePropertyRow::refresh);
    refresh();
}

AnimatablePropertyRow::~AnimatablePropertyRow() = default;

void AnimatablePropertyRow::setTime(const QMTime& time)
{
    m_time = time;
    refresh();
}

void AnimatablePropertyRow::refresh()
{
    // Looked up at each refresh, since the property may have come or gone with the change. A
    // missing one hides the row and ends the refresh here, because showValues() cannot do without
    // it.
    m_property = m_context.document().property(m_address);
    if (!m_property) {
        setVisible(false);
        return;
    }
    // Shown again only where the owner shows it: hidden by itself, never
    // re-shown when it was never shown.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        setVisible(true);
    showValues();
    m_controls->refresh();
}

std::optional<Keyframe> AnimatablePropertyRow::keyframeHere() const
{
    if (!m_property)
        return std::nullopt;
    // Snapped to a frame first, so that a time between two frames can still match a keyframe that
    // lies on one. The time itself stays unsnapped in m_time.
    return m_property->keyframeAt(m_context.document().frameSnapped(m_time));
}

// An interactive write belongs between beginInteraction() and endInteraction(), as the undo
// manager is then handed over only at the end; any other write passes it at once. The animation
// mode is read at each write, so switching it takes effect without remaking the editor.
void AnimatablePropertyRow::write(const PropertyValue& value, bool interactive)
{
    ProjectDocument& document = m_context.document();
    const bool animation = m_context.editor().isAnimationModeEnabled();
    if (interactive)
        document.setPropertyValueInteractively(value, m_address, m_time, animation);
    else
        document.setPropertyValue(value, m_address, m_time, animation, m_context.undoManager());
}

std::unique_ptr<QMenu> AnimatablePropertyRow::keyframeMenu()
{
    return m_controls->makeMenu();
}

void AnimatablePropertyRow::seek(const QMTime& time) const
{
    if (m_seekToTime)
        m_seekToTime(time);
}

// makeValue turns the field's plain number into the property's own type, so the same code serves a
// single number and one axis of a point.
NumericField* AnimatablePropertyRow::numberEditor(double value, std::optional<PropertyEditorKind::Range> range,
                                                  double sensitivity, std::optional<QString> suffix, int decimals,
                                                  std::function<PropertyValue(double)> makeValue)
{
    NumericField::Handlers handlers;
    handlers.onBegin = [this] { m_context.document().beginInteraction(); };
    handlers.onChange = [this, makeValue = std::move(makeValue)](double v) { write(makeValue(v), true); };
    handlers.onCommit = [this] {
        m_context.document().endInteraction(tr("Set %1").arg(m_title), m_context.undoManager());
    };
    return new NumericField(value, range, sensitivity, decimals, std::move(suffix), std::nullopt, std::move(handlers));
}

QWidget* AnimatablePropertyRow::makeEditor()
{
    const auto doubleValue = [](double v) { return PropertyValue::fromDouble(v); };
    return std::visit(
        Overloaded{
            [&](const PropertyEditorKind::Number& kind) -> QWidget* {
                m_field = numberEditor(0, kind.range, kind.sensitivity, kind.suffix, int(kind.decimals), doubleValue);
                m_field->setObjectName(QStringLiteral("propertyField"));
                return m_field;
            },
            [&](const PropertyEditorKind::Slider& kind) -> QWidget* {
                auto* box = new QWidget;
                auto* layout = new QHBoxLayout(box);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(QMTheme::PixelSpacing::small);
                m_slider = new ValueSlider(kind.range.lower, kind.range.upper, box);
                m_slider->setObjectName(QStringLiteral("propertySlider"));
                applyStatusTip(m_slider, tr("Drag to set %1").arg(m_title));
                // The slider brackets its writes just as numberEditor() does for the field beside
                // it, so an edit through either ends under the same name.
                connect(m_slider, &ValueSlider::editingBegan, this,
                        [this] { m_context.document().beginInteraction(); });
                connect(m_slider, &ValueSlider::valueEdited, this,
                        [this](double v) { write(PropertyValue::fromDouble(v), true); });
                connect(m_slider, &ValueSlider::editingEnded, this, [this] {
                    m_context.document().endInteraction(tr("Set %1").arg(m_title), m_context.undoManager());
                });
                layout->addWidget(m_slider, 1);
                // The sensitivity is a two-hundredth of the range: 0 to 100 gives 0.5, and 0 to 1
                // gives 0.005.
                m_field = numberEditor(0, kind.range, (kind.range.upper - kind.range.lower) / 200, kind.suffix, 1,
                                       doubleValue);
                m_field->setObjectName(QStringLiteral("propertyField"));
                boundWidth(m_field, 52, 66, 72);
                layout->addWidget(m_field);
                return box;
            },
            [&](const PropertyEditorKind::Point& kind) -> QWidget* {
                auto* box = new QWidget;
                auto* layout = new QHBoxLayout(box);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(QMTheme::PixelSpacing::tight);
                // Each field writes its axis with the other axis as shown.
                m_field =
                    numberEditor(0, std::nullopt, kind.sensitivity, kind.suffix, int(kind.decimals), [this](double x) {
                        // m_fieldY is not made yet when this lambda is; it is looked up when an
                        // edit comes, by which time both fields exist.
                        return PropertyValue::fromPoint({x, m_fieldY->value()});
                    });
                m_field->setObjectName(QStringLiteral("propertyFieldX"));
                m_fieldY =
                    numberEditor(0, std::nullopt, kind.sensitivity, kind.suffix, int(kind.decimals), [this](double y) {
                        return PropertyValue::fromPoint({m_field->value(), y});
                    });
                m_fieldY->setObjectName(QStringLiteral("propertyFieldY"));
                for (NumericField* field : {m_field, m_fieldY}) {
                    boundWidth(field, 54, 76, 84);
                    layout->addWidget(field);
                }
                return box;
            },
            [&](const PropertyEditorKind::Angle&) -> QWidget* {
                // No range is passed, so an angle is not held within one turn and may be, say,
                // 450.
                m_field = numberEditor(0, std::nullopt, 0.5, QStringLiteral("°"), 1, doubleValue);
                m_field->setObjectName(QStringLiteral("propertyField"));
                boundWidth(m_field, 56, 76, 84);
                return m_field;
            },
            [&](const PropertyEditorKind::Color&) -> QWidget* {
                // The getter goes through m_property and m_time at each call, because refresh()
                // replaces the one and setTime() the other. White stands in when the property is
                // gone.
                ColorBinding binding{
                    [this] { return m_property ? m_property->colorValueAt(m_time, QMColor::white) : QMColor::white; },
                    [this](const QMColor& c) { write(PropertyValue::fromColor(c), false); }};
                m_swatch = new ColorWheelPicker(std::move(binding), true);
                m_swatch->setObjectName(QStringLiteral("propertySwatch"));
                applyStatusTip(m_swatch, tr("Set %1").arg(m_title));
                return m_swatch;
            },
            [&](const PropertyEditorKind::Toggle&) -> QWidget* {
                m_switch = new SwitchControl;
                m_switch->setObjectName(QStringLiteral("propertySwitch"));
                applyStatusTip(m_switch, tr("Turn %1 on or off").arg(m_title));
                // Listens to clicked, not toggled: setChecked() in showValues() can emit toggled
                // too, and would write the shown value back.
                connect(m_switch, &QAbstractButton::clicked, this,
                        [this](bool on) { write(PropertyValue::fromBool(on), false); });
                return m_switch;
            },
        },
        m_kind.editor);
}

// Needs m_property, which refresh() has checked. m_fieldY is tested first because a point sets
// m_field as well and would otherwise be shown as a single number.
void AnimatablePropertyRow::showValues()
{
    const AnimatedProperty& property = *m_property;
    if (m_fieldY) {
        const QMPoint point = property.pointValueAt(m_time, QMPoint::zero);
        m_field->setValue(point.x);
        m_fieldY->setValue(point.y);
    } else if (m_field) {
        const double value = property.doubleValueAt(m_time, 0);
        m_field->setValue(value);
        // A slider being dragged keeps its own position, so a refresh that its own write sets off
        // does not pull the handle; the field beside it still follows.
        if (m_slider && !m_slider->isEditing())
            m_slider->setValue(value);
    } else if (m_swatch) {
        // No value is passed on here, as the swatch has the binding from makeEditor() to read the
        // colour.
        m_swatch->refresh();
    } else if (m_switch) {
        m_switch->setChecked(property.boolValueAt(m_time, false));
    }
}
