/*
 * Answers questions about a composition's layers, changes the layer list and stores the whole as
 * JSON. Layers refer to their parents by identifier, and a lookup takes the first layer that
 * matches. Insertion has two paths: outside sequence mode a layer goes to the index asked for,
 * while in sequence mode a clip is fitted on a track and normalizeSequenceOrder then restores the
 * list order. Reading from JSON ends with that same step, after all fields are in.
 */
#include "model/project/Composition.h"

#include "platform/text/CanonicalText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

// The number `digits` spell as QString::number writes it (no sign, no
// leading zero); none for any other text or one too long to matter.
std::optional<qint64> writtenNumber(QStringView digits)
{
    // Eighteen digits always fit in a qint64, so the loop below cannot overflow. Refusing a
    // leading zero keeps "02" from counting as 2.
    if (digits.isEmpty() || digits.size() > 18 || digits.front() == QLatin1Char('0'))
        return std::nullopt;
    qint64 n = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

} // namespace

// Gives a sequence without tracks the default ones; other compositions, and tracks already
// present, pass through unchanged.
Composition Composition::make(Composition fields)
{
    if (fields.isSequence() && fields.tracks.empty())
        fields.tracks = defaultTracks();
    return fields;
}

// The latest end of any layer, or zero without layers. The `any` flag lets the first end replace
// the starting zero even when it is earlier: ends of -2 and -1 give -1, not 0.
QMTime Composition::contentEnd() const
{
    QMTime latest = QMTime::zero;
    bool any = false;
    for (const Layer& l : layers) {
        const QMTime end = l.timeRange.end();
        if (!any || latest < end)
            latest = end;
        any = true;
    }
    return latest;
}

// Solo is judged separately for picture and sound, so soloing a layer that is only heard does not
// hide the visual ones.
bool Composition::hasSoloedVisualLayers() const
{
    return layers.anyOf<LayerQuestion::SoloedVisual>([](const Layer& l) { return l.isSolo && l.isVisual(); });
}

bool Composition::hasSoloedAudioLayers() const
{
    return layers.anyOf<LayerQuestion::SoloedAudio>([](const Layer& l) { return l.isSolo && l.contributesAudio(); });
}

// Asks no time, unlike visibleVisualLayers: the result covers the whole composition, in list
// order.
std::vector<Layer> Composition::audibleLayers() const
{
    const bool soloOnly = hasSoloedAudioLayers();
    std::vector<Layer> result;
    for (const Layer& l : layers) {
        if (l.contributesAudio() && (!soloOnly || l.isSolo))
            result.push_back(l);
    }
    return result;
}

std::vector<Layer> Composition::visibleVisualLayers(const QMTime& t) const
{
    // Solo is looked for among all layers, not only those active at `t`, so a soloed layer hides
    // the others even at times when it is not active itself.
    const bool soloOnly = hasSoloedVisualLayers();
    std::vector<Layer> result;
    for (const Layer& l : layers) {
        if (l.isVisual() && l.isActive(t) && (!soloOnly || l.isSolo))
            result.push_back(l);
    }
    return result;
}

// The pointer leads into the layer list, so do not keep it across a change to that list.
const Layer* Composition::layer(const QUuid& id) const
{
    const auto index = indexOf(id);
    return index ? &layers[*index] : nullptr;
}

std::optional<size_t> Composition::indexOf(const QUuid& id) const
{
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].id == id)
            return i;
    }
    return std::nullopt;
}

// Finds many layers in one pass instead of one search for each identifier. Every identifier starts
// at layers.size(), an index no layer has, which stands for not found. `left` counts distinct
// identifiers, so a repeated one is awaited once but answered each time: with layers A B C, asking
// for C, X, C gives 2, none, 2.
std::vector<std::optional<size_t>> Composition::indicesOf(const std::vector<QUuid>& ids) const
{
    QHash<QUuid, size_t> firsts;
    firsts.reserve(qsizetype(ids.size()));
    for (const QUuid& id : ids)
        firsts.insert(id, layers.size());
    // Top down, so that the first layer with an identifier is the one kept;
    // done once every identifier has its layer.
    for (size_t i = 0, left = size_t(firsts.size()); i < layers.size() && left > 0; ++i) {
        const auto found = firsts.find(layers[i].id);
        if (found != firsts.end() && *found == layers.size()) {
            *found = i;
            --left;
        }
    }
    std::vector<std::optional<size_t>> indices;
    indices.reserve(ids.size());
    for (const QUuid& id : ids) {
        const size_t index = firsts.value(id);
        indices.push_back(index < layers.size() ? std::optional<size_t>(index) : std::nullopt);
    }
    return indices;
}

// Counts from 1, so the first layer in the list is number 1.
std::optional<size_t> Composition::displayIndexOf(const QUuid& id) const
{
    const auto index = indexOf(id);
    return index ? std::optional<size_t>(*index + 1) : std::nullopt;
}

QString Composition::uniqueLayerName(const QString& base) const
{
    // Names that differ only in how their characters are composed are the
    // same name to the user; a space and digits never compose with what
    // comes before them, so a numbered name's canonical form is the
    // canonical base numbered. One pass over the names notes the base and
    // the numbers after it that are taken; the first free number is at most
    // one more than there are layers.
    const QString canonicalBase = canonicalText(base);
    bool baseTaken = false;
    // Indexed by the number itself, hence two slots more than there are layers. With "Text", "Text
    // 2" and "Text 4" there are five slots, 2 and 4 are marked, and the search from 2 stops at 3.
    // Larger numbers cannot affect the answer and are not noted.
    std::vector<bool> numberTaken(layers.size() + 2, false);
    for (const Layer& l : layers) {
        const QString name = canonicalText(l.name);
        if (!name.startsWith(canonicalBase))
            continue;
        if (name.size() == canonicalBase.size()) {
            baseTaken = true;
            continue;
        }
        if (name.at(canonicalBase.size()) != QLatin1Char(' '))
            continue;
        if (const std::optional<qint64> n = writtenNumber(QStringView(name).mid(canonicalBase.size() + 1));
            n && size_t(*n) < numberTaken.size())
            numberTaken[size_t(*n)] = true;
    }
    // A free base is returned as given, even when numbered names made from it exist.
    if (!baseTaken)
        return base;
    size_t n = 2;
    while (n < numberTaken.size() && numberTaken[n])
        ++n;
    return base + QLatin1Char(' ') + QString::number(n);
}

std::vector<Layer> Composition::parentChain(const QUuid& layerID) const
{
    const Layer* start = layer(layerID);
    return start ? parentChain(*start) : std::vector<Layer>{};
}

// Lists the ancestors, nearest first: if C hangs on B and B on A, the chain of C is B, A. The walk
// ends at a layer with no parent, at an identifier that no layer has, or at one already followed,
// so a loop in stored links cannot make it run forever.
std::vector<Layer> Composition::parentChain(const Layer& start) const
{
    std::vector<Layer> chain;
    if (!start.parentLayerID)
        return chain;
    QSet<QUuid> visited;
    std::optional<QUuid> current = start.parentLayerID;
    while (current && !visited.contains(*current)) {
        const Layer* parent = layer(*current);
        if (!parent)
            break;
        visited.insert(*current);
        chain.push_back(*parent);
        current = parent->parentLayerID;
    }
    return chain;
}

// Walks up from the candidate and reports a cycle on meeting the layer itself. If B hangs on A,
// giving A the parent B goes from B to A and returns true. A loop already present above the
// candidate also gives true, and a missing parent ends the walk with false.
bool Composition::wouldCreateParentCycle(const QUuid& layerID, const QUuid& candidateParentID) const
{
    if (layerID == candidateParentID)
        return true;
    QSet<QUuid> visited{layerID};
    std::optional<QUuid> current = candidateParentID;
    while (current) {
        if (visited.contains(*current))
            return true;
        visited.insert(*current);
        const Layer* l = layer(*current);
        current = l ? l->parentLayerID : std::nullopt;
    }
    return false;
}

// Without an index the layer goes to the front of the list, and an index out of range is brought
// to the nearer end. In a sequence the index plays no part: track and time decide.
void Composition::insert(Layer newLayer, std::optional<qint64> index, std::optional<QUuid> onTrack)
{
    if (!isSequence()) {
        const qint64 position = std::clamp<qint64>(index.value_or(0), 0, qint64(layers.size()));
        layers.insert(size_t(position), std::move(newLayer));
        return;
    }
    appendToSequence(std::move(newLayer), onTrack);
    normalizeSequenceOrder();
}

// Picks the track in the order `onTrack`, the clip's own track, the default track. The clip starts
// where fittedStart puts it, or else at the end of the track. It is added at the end of the list,
// so the caller must restore the order afterwards, as insert does; this allows several clips to be
// added before ordering once.
void Composition::appendToSequence(Layer newLayer, std::optional<QUuid> onTrack)
{
    std::optional<QUuid> chosen = onTrack ? onTrack : newLayer.trackID;
    if (!chosen)
        chosen = defaultTrackID(newLayer);
    newLayer.trackID = chosen;
    if (chosen) {
        const std::optional<QMTime> fitted =
            fittedStart(newLayer.timeRange.duration, newLayer.timeRange.start, *chosen, newLayer.id, false);
        // The track end only when needed: finding it reads every clip.
        const QMTime start = fitted ? *fitted : trackEnd(*chosen);
        // The start is snapped to the frame rate whichever way it was found.
        newLayer.moveTo(frameRate.snapped(start));
    }
    layers.push_back(std::move(newLayer));
    // Without tracks the clip stays where it is until the order is restored,
    // which also makes the tracks the next clips are fitted on.
    if (!chosen)
        normalizeSequenceOrder();
}

void Composition::remove(const QUuid& id)
{
    removeLayers({id});
}

// Also clears the parent link of every remaining layer that hung on a removed one, so no link is
// left pointing at it. Clearing a link counts as a change even if no layer was removed.
bool Composition::removeLayers(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return false;
    bool changed = layers.removeIf([&](const Layer& l) { return ids.contains(l.id); }) > 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::optional<QUuid>& parent = layers[i].parentLayerID;
        if (parent && ids.contains(*parent)) {
            layers.mutableAt(i).parentLayerID.reset();
            changed = true;
        }
    }
    return changed;
}

void Composition::move(const QUuid& id, qint64 index)
{
    const auto from = indexOf(id);
    if (!from)
        return;
    // The layer was found, so the list is not empty and the upper bound is at least 0, as
    // std::clamp needs.
    const size_t to = size_t(std::clamp<qint64>(index, 0, qint64(layers.size()) - 1));
    if (to != *from)
        layers.move(*from, to);
}

// `index` counts among the layers that stay, and the moved ones land there together in their old
// order. Moving B and D of A B C D to 1 leaves A and C staying: A keeps place 0, C goes to 1 + 2 =
// 3, B and D take 1 and 2, which gives A B D C.
bool Composition::moveLayers(const QSet<QUuid>& ids, qint64 index)
{
    // The new place of every layer, by the layer's address: the list's
    // stable sort moves its elements' slots, the elements stay where they
    // are, so an element is known by its address throughout.
    std::vector<const Layer*> moved;
    std::vector<const Layer*> staying;
    staying.reserve(layers.size());
    for (const Layer& layer : layers)
        (ids.contains(layer.id) ? moved : staying).push_back(&layer);
    if (moved.empty())
        return false;
    const size_t target = size_t(std::clamp<qint64>(index, 0, qint64(staying.size())));
    std::unordered_map<const Layer*, size_t> places;
    places.reserve(layers.size());
    for (size_t i = 0; i < staying.size(); ++i)
        places.emplace(staying[i], i < target ? i : i + moved.size());
    for (size_t j = 0; j < moved.size(); ++j)
        places.emplace(moved[j], target + j);
    // When every layer is in its place already, the list is left untouched and no change is
    // reported.
    bool inPlace = true;
    for (size_t i = 0; i < layers.size() && inPlace; ++i)
        inPlace = places.at(&layers[i]) == i;
    if (inPlace)
        return false;
    layers.stableSort([&](const Layer& a, const Layer& b) { return places.at(&a) < places.at(&b); });
    return true;
}

// The playhead and work area are hashed too, so moving either changes what is hashed, not just
// edits to layers.
void Composition::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(size);
    h.add(frameRate);
    h.add(duration);
    h.add(backgroundColor);
    h.add(isTransparent);
    h.add(audioSampleRate);
    h.add(layers);
    h.add(markers);
    h.add(workArea);
    h.add(playheadTime);
    h.add(motionBlurEnabled);
    h.add(motionBlurShutterAngle);
    h.add(int(editingMode));
    h.add(tracks);
    h.add(overlapsCrossfade);
}

namespace {

template <class Container>
QJsonArray listToJson(const Container& items)
{
    return json::toArray(items, [](const auto& item) { return toJson(item); });
}

template <class T>
std::vector<T> listFromJson(const json::Value& value)
{
    return json::arrayOf(value, fromJson<T>);
}

// A canvas side that is infinite or not a number would poison every
// placement and bitmap size derived from it.
QMSize finiteSize(const json::Value& value)
{
    const QMSize size = fromJson<QMSize>(value);
    // Names the failing side by its key in the error. Only finiteness is tested here, so zero and
    // negative sides pass this check.
    const auto check = [](double side, const char* key) {
        if (!std::isfinite(side))
            throw DecodeError::dataCorrupted(QStringLiteral("The size is not a finite number."))
                .prefixed(QString::fromLatin1(key));
    };
    check(size.width, "w");
    check(size.height, "h");
    return size;
}

} // namespace

QJsonValue toJson(const Composition& composition)
{
    QJsonObject obj{
        {QStringLiteral("id"), json::fromUuid(composition.id)},
        {QStringLiteral("n"), composition.name},
        {QStringLiteral("sz"), toJson(composition.size)},
        {QStringLiteral("fr"), toJson(composition.frameRate)},
        {QStringLiteral("d"), toJson(composition.duration)},
        {QStringLiteral("bg"), toJson(composition.backgroundColor)},
        {QStringLiteral("tr"), composition.isTransparent},
        {QStringLiteral("sr"), composition.audioSampleRate},
        {QStringLiteral("l"), listToJson(composition.layers)},
        {QStringLiteral("mk"), listToJson(composition.markers)},
        {QStringLiteral("ph"), toJson(composition.playheadTime)},
        {QStringLiteral("mb"), composition.motionBlurEnabled},
        {QStringLiteral("msa"), composition.motionBlurShutterAngle},
        {QStringLiteral("mode"), toJson(composition.editingMode)},
        {QStringLiteral("tracks"), listToJson(composition.tracks)},
        {QStringLiteral("xf"), composition.overlapsCrossfade},
    };
    if (composition.workArea)
        obj.insert(QStringLiteral("wa"), toJson(*composition.workArea));
    return obj;
}

// Writes the same keys as toJson, straight to the stream. They stand in sorted order, the order in
// which QJsonObject keeps its keys, so a new field belongs in both functions and here at its
// sorted place.
void writeJson(JsonStream& stream, const Composition& composition)
{
    ObjectWriter obj(stream);
    obj.member("bg", composition.backgroundColor);
    obj.member("d", composition.duration);
    obj.member("fr", composition.frameRate);
    obj.member("id", json::uuidText(composition.id));
    obj.member("l", composition.layers);
    obj.member("mb", composition.motionBlurEnabled);
    obj.member("mk", composition.markers);
    obj.member("mode", composition.editingMode);
    obj.member("msa", composition.motionBlurShutterAngle);
    obj.member("n", composition.name);
    obj.member("ph", composition.playheadTime);
    obj.member("sr", composition.audioSampleRate);
    obj.member("sz", composition.size);
    obj.member("tr", composition.isTransparent);
    obj.member("tracks", composition.tracks);
    if (composition.workArea)
        obj.member("wa", *composition.workArea);
    obj.member("xf", composition.overlapsCrossfade);
}

template <>
Composition fromJson<Composition>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // Only the identifier, name, size, frame rate and duration must be present. The rest keep the
    // defaults of a fresh Composition when their key is missing.
    Composition c;
    c.id = json::required(obj, QLatin1String("id"), json::uuid);
    c.name = json::required(obj, QLatin1String("n"), json::string);
    c.size = json::required(obj, QLatin1String("sz"), finiteSize);
    c.frameRate = json::required(obj, QLatin1String("fr"), fromJson<FrameRate>);
    c.duration = json::required(obj, QLatin1String("d"), fromJson<QMTime>);

    // Assigns only when a value was found, which is what leaves the default in place otherwise.
    auto read = [&obj](const char* key, auto& field, auto decode) {
        if (auto value = json::optional(obj, QLatin1String(key), decode))
            field = std::move(*value);
    };
    read("bg", c.backgroundColor, fromJson<QMColor>);
    read("tr", c.isTransparent, json::boolean);
    read("sr", c.audioSampleRate, json::number);
    if (auto layers = json::optional(obj, QLatin1String("l"), listFromJson<Layer>))
        c.layers = CowVector<Layer>(std::move(*layers));
    read("mk", c.markers, listFromJson<Marker>);
    if (auto workArea = json::optional(obj, QLatin1String("wa"), fromJson<QMTimeRange>))
        c.workArea = *workArea;
    read("ph", c.playheadTime, fromJson<QMTime>);
    read("mb", c.motionBlurEnabled, json::boolean);
    read("msa", c.motionBlurShutterAngle, json::number);
    read("mode", c.editingMode, fromJson<EditingMode>);
    read("tracks", c.tracks, listFromJson<SequenceTrack>);
    read("xf", c.overlapsCrossfade, json::boolean);

    // Must come last, since it works on the mode, tracks and layers read above.
    c.normalizeSequenceOrder();
    return c;
}
