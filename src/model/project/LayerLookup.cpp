#include "model/project/LayerLookup.h"

#include "platform/value/CowInsertions.h"

#include <algorithm>

namespace {

// The last question any lookup of this thread answered, with its answer:
// the overlays and panels that follow one selection ask the same question
// of the same list after each change, and the first of them answers it for
// the others. One question is kept, no more.
struct SharedAnswer {
    CowVector<Layer> list;
    QSet<QUuid> ids;
    std::vector<size_t> answer;
};
thread_local SharedAnswer lastAnswer;

} // namespace

std::vector<size_t> LayerLookup::indicesOf(const Composition& composition, const QSet<QUuid>& ids)
{
    const CowVector<Layer>& layers = composition.layers;
    m_visited = 0;
    // The same question of the same list as the last: its answer (several
    // overlays and every paint ask it of thousands of selected layers).
    if (layers.sharesStorage(m_answeredList) && ids == m_answeredIDs)
        return m_answer;
    if (!layers.empty() && layers.sharesStorage(lastAnswer.list) && ids == lastAnswer.ids) {
        m_answeredList = layers;
        m_answeredIDs = ids;
        m_answer = lastAnswer.answer;
        return m_answer;
    }
    if (std::optional<std::vector<size_t>> moved = afterInsertions(layers, ids)) {
        m_answeredList = layers;
        m_answer = std::move(*moved);
        lastAnswer = {layers, ids, m_answer};
        return m_answer;
    }
    std::vector<size_t> found;
    found.reserve(size_t(ids.size()));
    // The identifiers not where they were, to be sought in one pass.
    QSet<QUuid> sought;
    for (const QUuid& id : ids) {
        const auto place = m_places.constFind(id);
        if (place != m_places.constEnd() && *place < layers.size()) {
            ++m_visited;
            if (layers[*place].id == id) {
                found.push_back(*place);
                continue;
            }
        }
        // Known to be missing from this very list: nothing to look for.
        if (m_missing.contains(id) && layers.sharesStorage(m_scanned))
            continue;
        sought.insert(id);
    }
    if (!sought.isEmpty()) {
        const bool sameList = layers.sharesStorage(m_scanned);
        // One pass for all that moved, top down so that the top one of
        // layers sharing an identifier wins.
        for (size_t i = 0; i < layers.size() && !sought.isEmpty(); ++i) {
            ++m_visited;
            if (sought.remove(layers[i].id)) {
                m_places.insert(layers[i].id, i);
                found.push_back(i);
            }
        }
        for (const QUuid& id : std::as_const(sought))
            m_places.remove(id);
        if (sameList) {
            m_missing.unite(sought);
        } else {
            m_missing = std::move(sought);
            m_scanned = layers;
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // The places of identifiers no longer asked for are let go now and then.
    if (m_places.size() > 4 * ids.size() + 64) {
        QHash<QUuid, size_t> kept;
        for (const size_t index : found)
            kept.insert(layers[index].id, index);
        m_places = std::move(kept);
    }
    m_answeredList = layers;
    m_answeredIDs = ids;
    m_answer = found;
    lastAnswer = {layers, ids, found};
    return found;
}

std::optional<std::vector<size_t>> LayerLookup::afterInsertions(const CowVector<Layer>& layers, const QSet<QUuid>& ids)
{
    if (m_answeredList.empty() || layers.size() <= m_answeredList.size() || ids != m_answeredIDs)
        return std::nullopt;
    const std::optional<std::vector<size_t>> places = placesAfterInsertions(layers, m_answeredList);
    if (!places)
        return std::nullopt;
    // An inserted layer with an identifier asked for could change the
    // answer (found now, or above the layer found before).
    const bool noneAskedFor = visitInserted(*places, layers.size(), [&](size_t i) {
        ++m_visited;
        return !ids.contains(layers[i].id);
    });
    if (!noneAskedFor)
        return std::nullopt;
    std::vector<size_t> answer;
    answer.reserve(m_answer.size());
    for (const size_t index : m_answer)
        answer.push_back((*places)[index]);
    return answer;
}

std::optional<size_t> LayerLookup::indexOf(const Composition& composition, const QUuid& id)
{
    const CowVector<Layer>& layers = composition.layers;
    if (const auto place = m_places.constFind(id); place != m_places.constEnd() && *place < layers.size()) {
        m_visited = 1;
        if (layers[*place].id == id)
            return *place;
    }
    const std::optional<size_t> index = composition.indexOf(id);
    m_visited = index ? *index + 1 : layers.size();
    // A few places are kept, those of the layers edited lately.
    if (m_places.size() >= 64)
        m_places.clear();
    if (index)
        m_places.insert(id, *index);
    else
        m_places.remove(id);
    return index;
}
