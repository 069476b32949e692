/*
 * Shows one toggle per easing preset and keeps the toggles in step with the document. A click
 * applies its preset to the current references; `refresh` then derives the on states from the
 * document again whenever it reports a change or `setRefs` replaces the references. The bar keeps
 * no easing state of its own.
 */
#include "ui/keyframes/KeyframeEasingBar.h"

#include "document/ProjectDocument.h"
#include "ui/controls/SharedControls.h"
#include "ui/WorkspaceContext.h"

#include <QHBoxLayout>

KeyframeEasingBar::KeyframeEasingBar(WorkspaceContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("keyframeEasingBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (const EasingPreset preset : allCases<EasingPreset>()) {
        // The handler reads `m_refs` and the document at click time, so later calls to `setRefs`
        // need no new connections.
        auto* button = new IconToggleButton(symbolName(preset), false, displayName(preset), [this, preset] {
            if (ProjectDocument* document = m_context.documentPointer())
                document->applyEasing(preset, m_refs, m_context.undoManager());
        });
        button->setObjectName(QStringLiteral("easing.") + id(preset));
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    if (ProjectDocument* document = context.documentPointer())
        connect(document, &ProjectDocument::projectChanged, this, &KeyframeEasingBar::refresh);
    // Has to follow the loop, because `refresh` indexes `m_buttons` by preset.
    refresh();
}

void KeyframeEasingBar::setRefs(std::vector<KeyframeRef> refs)
{
    m_refs = std::move(refs);
    refresh();
}

void KeyframeEasingBar::refresh()
{
    const ProjectDocument* document = m_context.documentPointer();
    const std::optional<InterpolationMode> shared =
        document ? document->sharedInterpolation(m_refs) : std::optional<InterpolationMode>();
    const std::vector<EasingPreset> presets = allCases<EasingPreset>();
    // Button i belongs to preset i, as both loops walk the same list. An empty `shared` equals no
    // mode, so mixed keyframes or a missing document turn every button off.
    for (size_t i = 0; i < presets.size(); ++i)
        m_buttons[i]->setOn(shared == mode(presets[i]));
    setEnabled(!m_refs.empty());
    // Faded by each button as it draws: a graphics effect over the bar would
    // draw it into a picture of its own on every paint of the toolbar.
    for (IconToggleButton* button : m_buttons)
        button->setOpacity(m_refs.empty() ? disabledOpacity : 1.0);
}
