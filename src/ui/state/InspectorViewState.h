#pragma once

// How one window's inspector column is shown: whether the column is there
// and which of its tabs is chosen. A part of the window's editor state, whose
// rules for fields and signals it keeps (EditorState.h).

#include "model/animation/EnumTraits.h"

#include <QObject>
#include <QString>

class InspectorViewState : public QObject {
    Q_OBJECT

public:
    // The tabs of the inspector, in the order of its tab picker.
    enum class InspectorTab { layer, effects, composition };

    // The symbol of an inspector tab's button.
    static QString symbolName(InspectorTab tab);

    explicit InspectorViewState(QObject* parent = nullptr);

    bool isInspectorVisible() const { return m_isInspectorVisible; }
    void setInspectorVisible(bool visible);
    // Only the inspector's tab picker changes it.
    InspectorTab inspectorTab() const { return m_inspectorTab; }
    void setInspectorTab(InspectorTab tab);

Q_SIGNALS:
    void isInspectorVisibleChanged();
    void inspectorTabChanged();

private:
    bool m_isInspectorVisible = true;
    InspectorTab m_inspectorTab = InspectorTab::layer;
};

template <>
struct EnumTraits<InspectorViewState::InspectorTab> {
    static constexpr EnumCase<InspectorViewState::InspectorTab> cases[] = {
        {InspectorViewState::InspectorTab::layer, "Layer", "Layer"},
        {InspectorViewState::InspectorTab::effects, "Effects", "Effects"},
        {InspectorViewState::InspectorTab::composition, "Composition", "Composition"},
    };
};
