/*
 * Keeps a list of address and value pairs and lays it over a copy of a composition on request. set
 * and clear change the list and emit editsChanged; applying changes neither the list nor its
 * argument.
 */
#include "stage/StageInteraction.h"

#include "document/ProjectDocument.h"
#include "model/project/Composition.h"

#include <algorithm>

StageInteraction::StageInteraction(QObject* parent) : QObject(parent)
{
}

void StageInteraction::set(const PropertyValue& value, const PropertyAddress& address, const QMTime& time,
                           bool animationEnabled)
{
    m_time = time;
    m_animationEnabled = animationEnabled;
    // A value already held is overwritten in place, so repeated drag steps neither grow the list
    // nor change its order.
    const auto held = std::find_if(m_edits.begin(), m_edits.end(), [&](const Edit& e) { return e.first == address; });
    if (held != m_edits.end())
        held->second = value;
    else
        m_edits.emplace_back(address, value);
    Q_EMIT editsChanged();
}

void StageInteraction::clear()
{
    if (m_edits.empty())
        return;
    // The time and mode keep their last values; applying does not read them while the list is
    // empty.
    m_edits.clear();
    Q_EMIT editsChanged();
}

Composition StageInteraction::applying(const Composition& composition) const
{
    if (m_edits.empty())
        return composition;
    Composition result = composition;
    // Snapped once, with the composition's own frame rate, so all edits land on the same frame.
    const QMTime at = result.frameRate.snapped(m_time);
    for (const auto& edit : m_edits) {
        // Named, not bound: a structured binding cannot be captured by every compiler.
        const auto& address = edit.first;
        const auto& value = edit.second;
        if (!result.layer(address.layerID()))
            continue;
        result.update(address.layerID(), [&](Layer& layer) {
            ProjectDocument::mutateProperty(
                layer, address, [&](AnimatedProperty& property) { property.setValue(value, at, m_animationEnabled); });
        });
    }
    return result;
}
