#include "timeline/RowSurroundings.h"

bool RowSurroundings::changed(const QMProject& project, const Composition& shown)
{
    bool changed = !m_seen || !(project.assets == m_assets) || project.compositions.size() != m_compositions.size();
    // The shown composition itself changes with every edit; its rows say
    // for themselves what changed in it.
    for (size_t i = 0; !changed && i < project.compositions.size(); ++i) {
        changed = !project.compositions.sharesElement(i, m_compositions, i)
               && (project.compositions[i].id != shown.id || m_compositions[i].id != shown.id);
    }
    if (changed) {
        m_seen = true;
        m_assets = project.assets;
        m_compositions = project.compositions;
    }
    return changed;
}
