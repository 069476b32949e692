// Duplicating layers: one pass over the stack however many are copied, so
// that copying thousands of layers costs about as much as reading them.

#include "model/project/Composition.h"
#include "model/project/LayerNames.h"
#include "platform/value/FreshID.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// Where each layer is, by identifier: the first layer with it, as indexOf
// finds.
QHash<QUuid, size_t> indicesByID(const CowVector<Layer>& layers)
{
    QHash<QUuid, size_t> indices;
    indices.reserve(qsizetype(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!indices.contains(layers[i].id))
            indices.insert(layers[i].id, i);
    }
    return indices;
}

} // namespace

std::vector<QUuid> Composition::duplicateLayers(const std::vector<QUuid>& ids)
{
    // Bottom-most first (the order in which the copies are named, and in
    // sequence mode placed), as found before anything moves.
    QHash<QUuid, size_t> indexByID = indicesByID(layers);
    std::vector<std::pair<size_t, QUuid>> order;
    order.reserve(ids.size());
    for (const QUuid& id : ids) {
        if (const auto found = indexByID.constFind(id); found != indexByID.cend())
            order.emplace_back(*found, id);
    }
    if (order.empty())
        return {};
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Clips are copied from a stack in sequence order, as placing each
    // copy leaves it.
    if (isSequence()) {
        normalizeSequenceOrder();
        indexByID = indicesByID(layers);
    }

    LayerNames names(*this, order.size());
    std::vector<QUuid> made;
    made.reserve(order.size());
    const auto renew = [&](Layer& copy) {
        copy.id = freshID();
        copy.name = names.take(copy.name);
        copy.isSolo = false;
        made.push_back(copy.id);
    };
    if (!isSequence()) {
        // Each copy goes in beside its original, made where it stays.
        std::vector<std::pair<size_t, size_t>> copies;
        copies.reserve(order.size());
        for (const auto& [unused, id] : order) {
            const size_t index = indexByID.value(id);
            copies.emplace_back(index, index);
        }
        layers.insertCopies(copies, [&](size_t, Layer& copy) { renew(copy); });
        return made;
    }
    std::vector<Layer> copies;
    copies.reserve(order.size());
    for (const auto& [unused, id] : order) {
        copies.push_back(layers[indexByID.value(id)]);
        renew(copies.back());
    }
    for (Layer& copy : copies)
        appendToSequence(std::move(copy));
    normalizeSequenceOrder();
    return made;
}
