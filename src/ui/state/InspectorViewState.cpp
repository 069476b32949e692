/*
 * Stores the inspector column's visibility and chosen tab, signalling through assignField, and
 * maps each tab to its symbol name.
 */
#include "ui/state/InspectorViewState.h"

#include "ui/state/StateField.h"

QString InspectorViewState::symbolName(InspectorTab tab)
{
    switch (tab) {
    case InspectorTab::layer:
        return QStringLiteral("slider.horizontal.3");
    case InspectorTab::effects:
        return QStringLiteral("camera.filters");
    case InspectorTab::composition:
        return QStringLiteral("rectangle.on.rectangle");
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new tab lacks a symbol.
    return {};
}

InspectorViewState::InspectorViewState(QObject* parent) : QObject(parent)
{
}

void InspectorViewState::setInspectorVisible(bool visible)
{
    assignField(*this, m_isInspectorVisible, visible, &InspectorViewState::isInspectorVisibleChanged);
}

void InspectorViewState::setInspectorTab(InspectorTab tab)
{
    assignField(*this, m_inspectorTab, tab, &InspectorViewState::inspectorTabChanged);
}
