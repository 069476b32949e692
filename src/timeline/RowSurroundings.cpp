#include "timeline/RowSurroundings.h"

bool RowSurroundings::changed(const QMProject& project, const Composition& shown)
{
    // The shown composition itself changes with every edit; its rows say
    // for themselves what changed in it.
    const bool changed = !m_seen || !(project.assets == m_assets)
                      || otherCompositionsChanged(project.compositions, m_compositions, shown.id);
    if (changed) {
        m_seen = true;
        m_assets = project.assets;
        m_compositions = project.compositions;
    }
    return changed;
}
