#pragma once

// One effect's card in the Effects tab: a collapsible section named after
// the effect, with the category's symbol, drawn at 55 % opacity while the
// effect is off. Its header row holds the enable, move up, move down, reset
// and delete buttons; the move buttons are disabled at the ends of the
// stack. Then the preset strip and one property row per parameter.
//
// The card is a drag source for its effect and a drop target for text;
// what a drop does is the drop delegate's.
//
// Children by object name: "effectCard" (property "effectID"),
// "effectEnable", "effectUp", "effectDown", "effectReset", "effectDelete",
// "effectDropBar", "presetStrip".

#include "inspector/effects/EffectDropDelegate.h"
#include "inspector/properties/PropertyEditorKind.h"
#include "model/layer/EffectInstance.h"

#include <QPoint>
#include <QWidget>

struct EffectParameterDescriptor;
class EffectPresetStrip;
class EffectsSection;
class IconToggleButton;
class InspectorSection;
class FadeOverlay;
struct QMTime;
class WorkspaceContext;
struct EffectDescriptor;
struct Layer;

class EffectCard : public QWidget {
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.55;
    static constexpr double draggedOpacity = 0.4;
    static constexpr double endOfStackOpacity = 0.35;

    EffectCard(WorkspaceContext& context, EffectsSection& section, const Layer& layer,
               const EffectDescriptor& descriptor, const EffectInstance& effect, qint64 index, const QMTime& time,
               bool expanded = true, QWidget* parent = nullptr);

    const QUuid& effectID() const { return m_effect.id; }
    qint64 index() const { return m_index; }
    InspectorSection* section() const { return m_section; }
    // The newest copy of the effect and its place in the stack.
    void setEffect(const Layer& layer, const EffectInstance& effect, qint64 index);
    void setTime(const QMTime& time);
    // Dimmed while dragged, the bar while it is the drop target.
    void showDragState(bool dragged, bool target);
    double shownOpacity() const;
    bool showsDropBar() const;

    // The drag-and-drop events, as the platform reports them.
    EffectDropDelegate dropDelegate();

    // The parameter row's editor for a parameter's control.
    static PropertyEditorKind editorKind(const EffectParameterDescriptor& parameter);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showEffect();
    void showFade();

    WorkspaceContext& m_context;
    EffectsSection& m_sectionOwner;
    QUuid m_layerID;
    qint64 m_stackCount = 0;
    EffectInstance m_effect;
    qint64 m_index = 0;
    bool m_dragged = false;
    InspectorSection* m_section = nullptr;
    FadeOverlay* m_fade = nullptr;
    IconToggleButton* m_enable = nullptr;
    IconToggleButton* m_up = nullptr;
    IconToggleButton* m_down = nullptr;
    QWidget* m_dropBar = nullptr;
    EffectPresetStrip* m_presets = nullptr;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
