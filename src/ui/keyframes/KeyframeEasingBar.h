#pragma once

// The easing presets as a row of five symbol toggles, for the timeline's
// toolbar: the button of the mode every given keyframe shares is on, and a
// click applies its preset to them as one "Set Easing" step. Without
// keyframes the row is disabled and faded.

#include "document/PropertyAddress.h"

#include <QWidget>

#include <vector>

class IconToggleButton;
class WorkspaceContext;

class KeyframeEasingBar : public QWidget {
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.4;

    explicit KeyframeEasingBar(WorkspaceContext& context, QWidget* parent = nullptr);

    const std::vector<KeyframeRef>& refs() const { return m_refs; }
    void setRefs(std::vector<KeyframeRef> refs);

private:
    // Reads the shared mode afresh; the document calls it after each change.
    void refresh();

    WorkspaceContext& m_context;
    std::vector<KeyframeRef> m_refs;
    std::vector<IconToggleButton*> m_buttons; // in preset order
};
