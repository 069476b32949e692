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
// finds (entered last, from the bottom up, in one lookup a layer).
QHash<QUuid, size_t> indicesByID(const CowVector<Layer>& layers)
{
    QHash<QUuid, size_t> indices;
    indices.reserve(qsizetype(layers.size()));
    for (size_t i = layers.size(); i-- > 0;)
        indices.insert(layers[i].id, i);
    return indices;
}

} // namespace

std::vector<QUuid> Composition::duplicateLayers(const std::vector<QUuid>& ids)
{
    // Bottom-most first (the order in which the copies are named, and in
    // sequence mode placed), as found before anything moves; a layer listed
    // twice is copied twice. Counted by place rather than sorted.
    QHash<QUuid, size_t> indexByID = indicesByID(layers);
    std::vector<quint32> listed(layers.size(), 0);
    size_t count = 0;
    for (const QUuid& id : ids) {
        if (const auto found = indexByID.constFind(id); found != indexByID.cend()) {
            ++listed[*found];
            ++count;
        }
    }
    if (count == 0)
        return {};
    std::vector<std::pair<size_t, QUuid>> order;
    order.reserve(count);
    for (size_t i = layers.size(); i-- > 0;) {
        for (quint32 n = 0; n < listed[i]; ++n)
            order.emplace_back(i, layers[i].id);
    }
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
        copy.name = names.takeForCopy(copy.name);
        copy.isSolo = false;
        made.push_back(copy.id);
    };
    if (!isSequence()) {
        // Each copy goes in beside its original, made where it stays.
        std::vector<std::pair<size_t, size_t>> copies;
        copies.reserve(order.size());
        for (const auto& [index, unused] : order)
            copies.emplace_back(index, index);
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
