#include "render/CompositionSignature.h"

#include <QHash>
#include <QLatin1StringView>

#include "platform/value/CowInsertions.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The signature is rebuilt on the main thread after every edit, so its
// pieces are appended in place rather than built as temporary strings.

// The text being written: its ASCII pieces (all but media paths) gather in
// a byte buffer, made into the string in one conversion when text of any
// other kind comes or the writing ends.
class PartText {
public:
    // `buffer`: room for the ASCII pieces, kept from one text to the next.
    PartText(QString& text, std::string& buffer) : m_text(text), m_ascii(buffer) { m_ascii.clear(); }
    ~PartText() { flush(); }
    PartText(const PartText&) = delete;
    PartText& operator=(const PartText&) = delete;

    void append(QLatin1StringView ascii) { m_ascii.append(ascii.data(), size_t(ascii.size())); }
    void append(QLatin1Char c) { m_ascii.push_back(c.toLatin1()); }
    void append(const QString& text)
    {
        flush();
        m_text.append(text);
    }
    void flush()
    {
        if (m_ascii.empty())
            return;
        m_text.append(QLatin1StringView(m_ascii.data(), qsizetype(m_ascii.size())));
        m_ascii.clear();
    }

private:
    QString& m_text;
    std::string& m_ascii;
};

void appendAscii(PartText& out, const char* begin, const char* end)
{
    out.append(QLatin1StringView(begin, end - begin));
}

void appendInteger(PartText& out, qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    appendAscii(out, buffer, result.ptr);
}

void appendBool(PartText& out, bool value)
{
    out.append(value ? QLatin1Char('1') : QLatin1Char('0'));
}

// The shortest text that reads back as the same double. Magnitudes from
// 1e-4 up to 2^54 are written in decimal form and keep at least one decimal
// (2.0); smaller and larger ones take exponent form (1e-05, 1e+20).
void appendDouble(PartText& out, double value)
{
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Whole numbers (most fields hold 0 or another whole default) are their
    // integer with one decimal, as the general form below writes them.
    if (magnitude <= 0x1p53 && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
        appendInteger(out, qint64(value));
        out.append(QLatin1StringView(".0"));
        return;
    }
    const bool decimal = std::isfinite(value) && (magnitude == 0 || (magnitude >= 1e-4 && magnitude <= 0x1p54));
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      decimal ? std::chars_format::fixed : std::chars_format::scientific);
    appendAscii(out, buffer, result.ptr);
    if (decimal && std::find(buffer, result.ptr, '.') == result.ptr)
        out.append(QLatin1StringView(".0"));
}

void appendSeconds(PartText& out, const QMTime& time)
{
    appendDouble(out, time.seconds());
}

// A canvas side truncated to a whole number. A side that no 64-bit integer
// holds (not finite, or beyond ±2^63, which only a damaged file can give)
// is written as a double instead, so that it still compares as itself.
void appendSide(PartText& out, double side)
{
    constexpr double limit = 0x1p63;
    if (std::isfinite(side) && side >= -limit && side < limit)
        appendInteger(out, qint64(side));
    else
        appendDouble(out, side);
}

void appendSize(PartText& out, const QMSize& size)
{
    appendSide(out, size.width);
    out.append(QLatin1Char('x'));
    appendSide(out, size.height);
}

// The canonical identifier text (upper-case, hyphenated, no braces): 36
// characters from `p` on; returns the end.
char* writeUuid(char* p, const QUuid& id)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const uchar bytes[16] = {uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8), uchar(id.data1),
                             uchar(id.data2 >> 8),  uchar(id.data2),       uchar(id.data3 >> 8), uchar(id.data3),
                             id.data4[0],           id.data4[1],           id.data4[2],          id.data4[3],
                             id.data4[4],           id.data4[5],           id.data4[6],          id.data4[7]};
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *p++ = '-';
        const uchar byte = bytes[i];
        *p++ = digits[byte >> 4];
        *p++ = digits[byte & 0xF];
    }
    return p;
}

void appendUuid(PartText& out, const QUuid& id)
{
    char buffer[36];
    appendAscii(out, buffer, writeUuid(buffer, id));
}

template <class E>
void appendRawValue(PartText& out, E value)
{
    out.append(QLatin1StringView(enumCase(value).rawValue));
}

using LayerText = CompositionSignature::LayerText;

// What one layer adds to a signature.
struct WrittenLayer {
    LayerText text;
    int expansions = 0;
    bool capped = false;
};

// The lead of a layer's text: its identity and its own switches.
LayerText leadOf(const Layer& layer)
{
    return LayerText{layer.id, layer.kind(), layer.isEnabled, layer.isSolo, QString()};
}

class SignatureWriter {
public:
    explicit SignatureWriter(const QMProject& project) : m_project(project) {}

    // The composition's own fields; `contentEnd` is the composition's.
    QString head(const Composition& composition, const QMTime& contentEnd)
    {
        QString text;
        PartText out(text, m_buffer);
        m_path.assign(1, composition.id);
        appendUuid(out, composition.id);
        out.append(QLatin1Char('|'));
        appendSize(out, composition.size);
        out.append(QLatin1Char('|'));
        appendInteger(out, composition.frameRate.numerator);
        out.append(QLatin1Char('/'));
        appendInteger(out, composition.frameRate.denominator);
        out.append(QLatin1Char('|'));
        appendSeconds(out, std::max({composition.duration, contentEnd, composition.frameDuration()}));
        out.flush();
        return text;
    }

    // One layer's part, after head(): the expansions of nested compositions
    // count on from the parts before it.
    WrittenLayer layer(const Layer& layer)
    {
        WrittenLayer part{leadOf(layer), 0, false};
        PartText out(part.text.rest, m_buffer);
        m_out = &out;
        const int before = m_expansions;
        m_capped = false;
        writeLayer(layer);
        out.flush();
        m_out = nullptr;
        part.expansions = m_expansions - before;
        part.capped = m_capped;
        return part;
    }

    int expansions() const { return m_expansions; }
    // A part written earlier, taken as it is, expanded that many.
    void countExpansions(int expansions) { m_expansions += expansions; }

    // The text of `layer` made from `written`, the text of `source`, when
    // the two differ at most in what the lead holds (a copy of `source`,
    // with an identifier and switches of its own): its own lead, and the
    // rest of `written`, shared. Nothing when anything after the lead
    // differs.
    static std::optional<LayerText> derived(const Layer& layer, const Layer& source, const LayerText& written)
    {
        if (!sameAfterLead(layer, source))
            return std::nullopt;
        LayerText text = leadOf(layer);
        text.rest = written.rest;
        return text;
    }

private:
    void separator(char c) { m_out->append(QLatin1Char(c)); }

    static bool sameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }
    static bool sameTime(const QMTime& a, const QMTime& b) { return sameBits(a.seconds(), b.seconds()); }

    // Whether `a` and `b` write the same part after the lead: every field
    // writeLayer and writeTimingAndSource read past the lead, compared as
    // they are written (doubles bit for bit, so that 0 and -0 differ).
    static bool sameAfterLead(const Layer& a, const Layer& b)
    {
        const AudioProperties& x = a.audio;
        const AudioProperties& y = b.audio;
        if (a.kind() != b.kind() || a.usesSourceAudio != b.usesSourceAudio || x.isMuted != y.isMuted
            || !(x.volume == y.volume) || !sameTime(a.fadeIn, b.fadeIn) || !sameTime(a.fadeOut, b.fadeOut)
            || x.pitchMode != y.pitchMode)
            return false;
        const double xs[] = {x.normalizeGain, x.echoMix,     x.echoDelayMs,    x.echoFeedback,
                             x.reverbMix,     x.reverbDecay, x.pitchSemitones, x.pitchCents};
        const double ys[] = {y.normalizeGain, y.echoMix,     y.echoDelayMs,    y.echoFeedback,
                             y.reverbMix,     y.reverbDecay, y.pitchSemitones, y.pitchCents};
        for (size_t i = 0; i < std::size(xs); ++i) {
            if (!sameBits(xs[i], ys[i]))
                return false;
        }
        if (a.affectsCompositionStructure() != b.affectsCompositionStructure())
            return false;
        if (a.affectsCompositionStructure()
            && !(sameTime(a.timeRange.start, b.timeRange.start) && sameTime(a.timeRange.duration, b.timeRange.duration)
                 && sameTime(a.sourceStart, b.sourceStart)))
            return false;
        return a.content.assetID() == b.content.assetID() && a.content.compositionID() == b.content.compositionID();
    }

    void writeLayer(const Layer& layer)
    {
        // The lead (see leadOf) is kept as fields, the text from here on.
        const AudioProperties& audio = layer.audio;
        separator(':');
        appendBool(*m_out, layer.usesSourceAudio);
        separator(':');
        appendBool(*m_out, audio.isMuted);
        separator(':');
        appendInteger(*m_out, qint64(hashOf(audio.volume)));
        for (const QMTime* time : {&layer.fadeIn, &layer.fadeOut}) {
            separator(':');
            appendSeconds(*m_out, *time);
        }
        for (double value : {audio.normalizeGain, audio.echoMix, audio.echoDelayMs, audio.echoFeedback,
                             audio.reverbMix, audio.reverbDecay, audio.pitchSemitones, audio.pitchCents}) {
            separator(':');
            appendDouble(*m_out, value);
        }
        separator(':');
        appendRawValue(*m_out, audio.pitchMode);
        writeTimingAndSource(layer, ':', 0);
    }

    // The fields that a composition layer and a layer inside a nested
    // composition share: footage timing, the asset and the nested structure.
    void writeTimingAndSource(const Layer& layer, char sep, int nestedDepth)
    {
        if (layer.affectsCompositionStructure()) {
            for (const QMTime* time : {&layer.timeRange.start, &layer.timeRange.duration, &layer.sourceStart}) {
                separator(sep);
                appendSeconds(*m_out, *time);
            }
        }
        if (const std::optional<QUuid> assetID = layer.content.assetID()) {
            separator(sep);
            appendUuid(*m_out, *assetID);
            separator(sep);
            if (const MediaAsset* asset = findAsset(*assetID))
                m_out->append(asset->path);
            else
                m_out->append(QLatin1StringView("missing"));
        }
        if (const std::optional<QUuid> compositionID = layer.content.compositionID()) {
            if (nestedDepth == 0) { // the signed composition names the nested one first
                separator(sep);
                appendUuid(*m_out, *compositionID);
            }
            separator(sep);
            writeNestedFingerprint(*compositionID, nestedDepth);
        }
    }

    void writeNestedFingerprint(const QUuid& id, int depth)
    {
        const Composition* nested = depth < CompositionSignature::maximumNestingDepth ? findComposition(id) : nullptr;
        if (!nested) {
            appendUuid(*m_out, id);
            return;
        }
        // A composition that contains itself, directly or through others,
        // is not expanded again inside itself: the assembler stops there too.
        if (std::find(m_path.begin(), m_path.end(), id) != m_path.end()) {
            appendUuid(*m_out, id);
            m_out->append(QLatin1StringView("!cycle"));
            return;
        }
        if (m_expansions >= CompositionSignature::maximumNestedExpansions) {
            appendUuid(*m_out, id);
            m_out->append(QLatin1StringView("!capped"));
            m_capped = true;
            return;
        }
        ++m_expansions;
        m_path.push_back(id);

        appendSize(*m_out, nested->size);
        separator('/');
        appendSeconds(*m_out, nested->duration);
        for (const Layer& layer : nested->layers) {
            separator('/');
            appendUuid(*m_out, layer.id);
            separator(',');
            appendRawValue(*m_out, layer.kind());
            separator(',');
            appendBool(*m_out, layer.isEnabled);
            separator(',');
            appendBool(*m_out, layer.usesSourceAudio);
            separator(',');
            appendBool(*m_out, layer.audio.isMuted);
            writeTimingAndSource(layer, ',', depth + 1);
        }

        m_path.pop_back();
    }

    // The project's lookups scan their lists; a composition of many media
    // layers would make that quadratic, so the first lookup indexes the list
    // once.
    const MediaAsset* findAsset(const QUuid& id)
    {
        if (!m_assets)
            m_assets = indexByID(m_project.assets);
        return m_assets->value(id, nullptr);
    }

    const Composition* findComposition(const QUuid& id)
    {
        if (!m_compositions)
            m_compositions = indexByID(m_project.compositions);
        return m_compositions->value(id, nullptr);
    }

    // The first entry with an identifier wins, as in the project's lookups.
    template <class List>
    static QHash<QUuid, const typename List::value_type*> indexByID(const List& list)
    {
        QHash<QUuid, const typename List::value_type*> index;
        index.reserve(qsizetype(list.size()));
        for (const auto& item : list) {
            if (!index.contains(item.id))
                index.insert(item.id, &item);
        }
        return index;
    }

    const QMProject& m_project;
    PartText* m_out = nullptr;
    std::string m_buffer;
    std::vector<QUuid> m_path; // the signed composition, then the nested ones being expanded
    int m_expansions = 0;
    bool m_capped = false;
    std::optional<QHash<QUuid, const MediaAsset*>> m_assets;
    std::optional<QHash<QUuid, const Composition*>> m_compositions;
};

} // namespace

CompositionSignature::CompositionSignature(const Composition& composition, const QMProject& project)
    : CompositionSignature(composition, project, nullptr)
{
}

CompositionSignature::CompositionSignature(QString head, std::shared_ptr<const std::vector<LayerText>> layers)
    : m_head(std::move(head)), m_layers(std::move(layers))
{
}

bool CompositionSignature::LayerText::operator==(const LayerText& other) const
{
    // The texts a signer keeps, and those of copies, share their rest.
    return id == other.id && kind == other.kind && isEnabled == other.isEnabled && isSolo == other.isSolo
        && rest.size() == other.rest.size() && (rest.constData() == other.rest.constData() || rest == other.rest);
}

CompositionSignature::CompositionSignature(const Composition& composition, const QMProject& project, Signer* signer)
{
    SignatureWriter writer(project);
    const CowVector<Layer>& layers = composition.layers;
    const bool reuse = signer && signer->fits(composition, project);
    const QMTime contentEnd = signer ? signer->m_contentEnd.contentEnd(layers) : composition.contentEnd();
    m_head = writer.head(composition, contentEnd);
    const CowChanges changes = reuse ? layers.changesSince(signer->m_layers) : CowChanges{};
    if (reuse) {
        if (std::optional<CompositionSignature> same = signer->unchanged(layers, changes, project, m_head)) {
            *this = std::move(*same);
            // The parts kept stand for these layers from now on.
            signer->m_layers = layers;
            signer->m_compositions = project.compositions;
            return;
        }
    }
    // Where the parts kept are indexed: signer->m_parts[k] and
    // (*signer->m_texts)[k] for the layer signer->m_layers[k].
    constexpr size_t none = size_t(-1);
    // Layers that moved in the stack are found by their value's address
    // (listed at the first layer not in its place: a clip moved along its
    // track moves the clips between in the stack). In a list of the same
    // length, a layer that moved left a place whose value changed: only
    // those places are listed.
    // Sorted by address, for a binary search: thousands of layers inserted
    // at once would each cost an allocation in a hash map.
    std::vector<std::pair<const Layer*, size_t>> kept;
    const bool aligned = reuse && !changes.isRestacked();
    bool listed = false;
    const auto keptAt = [&](const Layer& layer) -> size_t {
        if (!listed) {
            listed = true;
            if (aligned) {
                kept.reserve(changes.indices.size());
                for (const size_t i : changes.indices)
                    kept.emplace_back(&signer->m_layers[i], i);
            } else {
                kept.reserve(signer->m_layers.size());
                for (size_t i = 0; i < signer->m_layers.size(); ++i)
                    kept.emplace_back(&signer->m_layers[i], i);
            }
            // The first of equal addresses wins, as the first emplaced did.
            std::stable_sort(kept.begin(), kept.end(),
                             [](const auto& a, const auto& b) { return std::less<const Layer*>()(a.first, b.first); });
        }
        const auto found = std::lower_bound(kept.begin(), kept.end(), &layer, [](const auto& entry, const Layer* key) {
            return std::less<const Layer*>()(entry.first, key);
        });
        return found != kept.end() && found->first == &layer ? found->second : none;
    };
    // Layers inserted among those signed (a duplicate, a paste): each one
    // signed is found at once, and an inserted copy of a layer beside it
    // takes that layer's text with its own lead.
    std::vector<size_t> signedAt;
    if (reuse && changes.isRestacked() && layers.size() > signer->m_layers.size()) {
        if (const std::optional<std::vector<size_t>> places = placesAfterInsertions(layers, signer->m_layers)) {
            signedAt.assign(layers.size(), none);
            for (size_t k = 0; k < places->size(); ++k)
                signedAt[(*places)[k]] = k;
        }
    }
    // Whether the part kept at `k` may be taken here: a part that met the
    // cap, or would meet it now, is written afresh.
    const auto fits = [&](size_t k) {
        if (k == none)
            return false;
        const LayerPart& part = signer->m_parts[k];
        return !part.capped && writer.expansions() + part.expansions <= CompositionSignature::maximumNestedExpansions;
    };
    // The text of the inserted layer `i` made from a signed neighbour's.
    const auto fromNeighbour = [&](size_t i) -> std::optional<WrittenLayer> {
        for (const size_t j : {i + 1, i - 1}) {
            if (j >= layers.size() || signedAt[j] == none)
                continue;
            const size_t k = signedAt[j];
            if (!fits(k))
                continue;
            if (std::optional<LayerText> text =
                    SignatureWriter::derived(layers[i], signer->m_layers[k], (*signer->m_texts)[k]))
                return WrittenLayer{std::move(*text), signer->m_parts[k].expansions, false};
        }
        return std::nullopt;
    };
    std::vector<LayerPart> parts;
    parts.reserve(layers.size());
    auto texts = std::make_shared<std::vector<LayerText>>();
    texts->reserve(layers.size());
    bool capped = false;
    // The next of the changed indices, when aligned.
    auto nextChanged = changes.indices.begin();
    for (size_t i = 0; i < layers.size(); ++i) {
        size_t earlier = none;
        const bool changed = nextChanged != changes.indices.end() && *nextChanged == i;
        if (changed)
            ++nextChanged;
        if (aligned && !changed)
            earlier = i;
        else if (!signedAt.empty())
            earlier = signedAt[i];
        else if (reuse)
            earlier = keptAt(layers[i]);
        std::optional<WrittenLayer> copied;
        if (earlier == none && !signedAt.empty())
            copied = fromNeighbour(i);
        if (copied) {
            writer.countExpansions(copied->expansions);
            parts.push_back(LayerPart{copied->expansions, false});
            texts->push_back(std::move(copied->text));
        } else if (fits(earlier)) {
            const LayerPart& part = signer->m_parts[earlier];
            writer.countExpansions(part.expansions);
            parts.push_back(part);
            texts->push_back((*signer->m_texts)[earlier]);
        } else {
            WrittenLayer written = writer.layer(layers[i]);
            parts.push_back(LayerPart{written.expansions, written.capped});
            texts->push_back(std::move(written.text));
        }
        capped = capped || parts.back().capped;
    }
    m_layers = std::move(texts);
    if (signer) {
        signer->m_used = true;
        signer->m_compositionID = composition.id;
        signer->m_layers = layers;
        signer->m_assets = project.assets;
        signer->m_compositions = project.compositions;
        signer->m_parts = std::move(parts);
        signer->m_head = m_head;
        signer->m_texts = m_layers;
        signer->m_expansions = writer.expansions();
        signer->m_capped = capped;
    }
}

std::optional<CompositionSignature> CompositionSignature::Signer::unchanged(const CowVector<Layer>& layers,
                                                                            const CowChanges& changes,
                                                                            const QMProject& project,
                                                                            const QString& head) const
{
    // A part that met the cap depends on what came before it.
    if (!m_texts || m_capped || changes.isRestacked() || head != m_head)
        return std::nullopt;
    // The very layers signed last (the playhead moved, or a setting outside
    // the parts changed): nothing to look at.
    if (changes.isSame())
        return CompositionSignature(m_head, m_texts);
    // Counting on from every part kept, a layer written again meets the cap
    // no sooner than it would in a signing from the first layer: one that
    // does not meet it writes what that signing would.
    SignatureWriter writer(project);
    writer.countExpansions(m_expansions);
    for (const size_t i : changes.indices) {
        const WrittenLayer written = writer.layer(layers[i]);
        if (written.capped || written.expansions != m_parts[i].expansions || !(written.text == (*m_texts)[i]))
            return std::nullopt;
    }
    return CompositionSignature(m_head, m_texts);
}

bool CompositionSignature::Signer::fits(const Composition& composition, const QMProject& project) const
{
    // Nested compositions are expanded from the project; the signed one
    // itself never is (it is a cycle there), and changes with every edit.
    return m_used && m_compositionID == composition.id && project.assets == m_assets
        && !otherCompositionsChanged(project.compositions, m_compositions, composition.id);
}

CompositionSignature CompositionSignature::Signer::sign(const Composition& composition, const QMProject& project)
{
    return CompositionSignature(composition, project, this);
}

bool CompositionSignature::operator==(const CompositionSignature& other) const
{
    if (m_head != other.m_head)
        return false;
    return m_layers == other.m_layers || *m_layers == *other.m_layers;
}

QString CompositionSignature::text() const
{
    // Each layer's lead written out as writeLayer would write it, then the
    // rest of its text.
    const auto leadLength = [](const LayerText& part) {
        return 36 + 1 + qsizetype(std::strlen(enumCase(part.kind).rawValue)) + 4;
    };
    qsizetype size = m_head.size();
    for (const LayerText& part : *m_layers)
        size += 1 + leadLength(part) + part.rest.size();
    QString text;
    text.reserve(size);
    text.append(m_head);
    for (const LayerText& part : *m_layers) {
        char id[36];
        writeUuid(id, part.id);
        text.append(QLatin1Char('|'));
        text.append(QLatin1StringView(id, 36));
        text.append(QLatin1Char(':'));
        text.append(QLatin1StringView(enumCase(part.kind).rawValue));
        text.append(QLatin1Char(':'));
        text.append(part.isEnabled ? QLatin1Char('1') : QLatin1Char('0'));
        text.append(QLatin1Char(':'));
        text.append(part.isSolo ? QLatin1Char('1') : QLatin1Char('0'));
        text.append(part.rest);
    }
    return text;
}
