#include "document/ProjectCodec.h"

#include "platform/file/FileError.h"
#include "platform/json/JsonTape.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The format version a file declares, read before anything else so that a
// newer file is refused with its own message rather than as damaged.
struct FormatProbe {
    qint64 formatVersion = 1;
};

// Where the layers of each composition lie in a project file's text, found
// by a light scan, so that a file can be read one layer at a time instead of
// as one tree of the whole file: such a tree takes many times the file's
// size, while a layer's tree is dropped as soon as the layer is built.
struct LayerSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
};

struct CompositionLayers {
    qsizetype compositionIndex = 0;
    qsizetype arrayBegin = 0; // the "[" of the layer array
    qsizetype arrayEnd = 0;   // just past its "]"
    std::vector<LayerSpan> layers;
};

class LayerScanner {
public:
    explicit LayerScanner(const QByteArray& bytes) : m_p(bytes.constData()), m_n(bytes.size()) {}

    // Nothing when the text is not laid out as expected (or is not JSON): the
    // caller then reads the file as one tree, which also words any error.
    std::optional<std::vector<CompositionLayers>> scan()
    {
        std::vector<CompositionLayers> found;
        bool sawCompositions = false;
        const bool ok = object([&](const char* key, qsizetype keyLength) {
            if (!isKey(key, keyLength, "comps"))
                return skipValue();
            if (sawCompositions)
                return false; // a repeated key: leave it to the full reader
            sawCompositions = true;
            return array([&](qsizetype index) { return composition(index, found); });
        });
        skipSpace();
        if (!ok || m_i != m_n)
            return std::nullopt;
        return found;
    }

private:
    bool composition(qsizetype index, std::vector<CompositionLayers>& found)
    {
        skipSpace();
        if (peek() != '{')
            return skipValue();
        bool sawLayers = false;
        return object([&](const char* key, qsizetype keyLength) {
            if (!isKey(key, keyLength, "l"))
                return skipValue();
            if (sawLayers)
                return false;
            sawLayers = true;
            skipSpace();
            if (peek() != '[')
                return skipValue();
            CompositionLayers entry{index, m_i, 0, {}};
            if (!array([&](qsizetype) {
                    skipSpace();
                    const qsizetype begin = m_i;
                    if (!skipValue())
                        return false;
                    entry.layers.push_back({begin, m_i});
                    return true;
                }))
                return false;
            entry.arrayEnd = m_i;
            found.push_back(std::move(entry));
            return true;
        });
    }

    static bool isKey(const char* key, qsizetype length, const char* name)
    {
        return qsizetype(std::strlen(name)) == length && std::memcmp(key, name, size_t(length)) == 0;
    }

    static bool endsScalar(char c)
    {
        return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    char peek() const { return m_i < m_n ? m_p[m_i] : '\0'; }

    void skipSpace()
    {
        while (m_i < m_n && (m_p[m_i] == ' ' || m_p[m_i] == '\t' || m_p[m_i] == '\n' || m_p[m_i] == '\r'))
            ++m_i;
    }

    // A string's raw text between its quotes; escapes are skipped, not read.
    bool string(const char** text = nullptr, qsizetype* length = nullptr)
    {
        if (peek() != '"')
            return false;
        const qsizetype begin = ++m_i;
        bool escaped = false;
        while (m_i < m_n && m_p[m_i] != '"') {
            if (m_p[m_i] == '\\') {
                escaped = true;
                ++m_i;
            }
            ++m_i;
        }
        if (m_i >= m_n)
            return false;
        if (text) {
            // An escaped key could spell a name the scan looks for; such
            // text is left to the full reader.
            if (escaped)
                return false;
            *text = m_p + begin;
            *length = m_i - begin;
        }
        ++m_i;
        return true;
    }

    template <class OnMember>
    bool object(OnMember&& onMember)
    {
        skipSpace();
        if (peek() != '{')
            return false;
        ++m_i;
        skipSpace();
        if (peek() == '}') {
            ++m_i;
            return true;
        }
        for (;;) {
            skipSpace();
            const char* key = nullptr;
            qsizetype keyLength = 0;
            if (!string(&key, &keyLength))
                return false;
            skipSpace();
            if (peek() != ':')
                return false;
            ++m_i;
            if (!onMember(key, keyLength))
                return false;
            skipSpace();
            if (peek() == ',') {
                ++m_i;
                continue;
            }
            if (peek() != '}')
                return false;
            ++m_i;
            return true;
        }
    }

    template <class OnElement>
    bool array(OnElement&& onElement)
    {
        skipSpace();
        if (peek() != '[')
            return false;
        ++m_i;
        skipSpace();
        if (peek() == ']') {
            ++m_i;
            return true;
        }
        for (qsizetype index = 0;; ++index) {
            if (!onElement(index))
                return false;
            skipSpace();
            if (peek() == ',') {
                ++m_i;
                continue;
            }
            if (peek() != ']')
                return false;
            ++m_i;
            return true;
        }
    }

    // Steps over one value. Only the structure is checked: the parser
    // checks the text of every value that is kept.
    bool skipValue()
    {
        skipSpace();
        switch (peek()) {
        case '"':
            return string();
        case '{':
        case '[':
            return skipContainer();
        case '\0':
            return false;
        default:
            break;
        }
        const qsizetype begin = m_i;
        while (m_i < m_n && !endsScalar(m_p[m_i]))
            ++m_i;
        return m_i > begin;
    }

    // Steps over an object or array by matching its brackets outside
    // strings. Commas, colons and keys are not checked here: a skipped value
    // is either parsed whole later, as part of the rest of the file or as a
    // layer's own text, or the scan fails; a value with brackets of the wrong
    // kind or other faults fails that parse and the whole-tree reading takes
    // over.
    bool skipContainer()
    {
        int depth = 0;
        const char* p = m_p;
        qsizetype i = m_i;
        while (i < m_n) {
            // Most bytes are neither brackets nor quotes; one table look-up
            // passes them without a chain of comparisons.
            const Byte kind = byteKinds[static_cast<unsigned char>(p[i++])];
            if (kind == Byte::other)
                continue;
            if (kind == Byte::quote) {
                while (i < m_n && p[i] != '"')
                    i += p[i] == '\\' ? 2 : 1;
                if (i >= m_n)
                    break;
                ++i;
            } else if (kind == Byte::open) {
                // Deep nesting is left to the full reader, which has its own limit.
                if (++depth > maximumDepth)
                    break;
            } else if (--depth == 0) {
                m_i = i;
                return true;
            }
        }
        return false;
    }

    enum class Byte : unsigned char { other, quote, open, close };
    static constexpr std::array<Byte, 256> byteKinds = [] {
        std::array<Byte, 256> kinds{};
        kinds['"'] = Byte::quote;
        kinds['{'] = kinds['['] = Byte::open;
        kinds['}'] = kinds[']'] = Byte::close;
        return kinds;
    }();

    static constexpr int maximumDepth = 256;

    const char* m_p;
    qsizetype m_n;
    qsizetype m_i = 0;
};

} // namespace

template <>
FormatProbe fromJson<FormatProbe>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    return {json::optional(obj, QLatin1String("fv"), json::int64).value_or(1)};
}

namespace ProjectCodec {

QJsonValue Decoder::parse(const QByteArray& bytes) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeError::dataCorrupted(
            QStringLiteral("The data is not valid JSON (%1 at byte %2).").arg(error.errorString()).arg(error.offset));
    if (document.isArray())
        return document.array();
    return document.object();
}

Encoder makeEncoder()
{
    return Encoder();
}

Decoder makeDecoder()
{
    return Decoder();
}

QByteArray encode(const QMProject& project)
{
    QMProject stamped = project;
    stamped.formatVersion = QMProject::currentFormatVersion;
    stamped.appVersion = QMProject::buildVersion();
    stamped.modifiedAt = QDateTime::currentDateTimeUtc();
    return makeEncoder().encode(stamped);
}

namespace {

// Reads the file as one tree: the reference reading, and the one that words
// every error.
QMProject decodeWhole(const QByteArray& bytes, bool tapeAllowed)
{
    // The text is parsed once; the probe and the project read the same
    // tree. The tape reads it when it can, QJsonDocument otherwise (and then
    // words what is wrong with the text).
    json::Tape tape;
    const bool onTape = tapeAllowed && tape.parse(QByteArrayView(bytes));
    json::Value root;
    FormatProbe probe;
    try {
        root = onTape ? json::Value(tape, 0) : json::Value(makeDecoder().parse(bytes));
        probe = fromJson<FormatProbe>(root);
    } catch (const DecodeError& error) {
        throw ProjectCodecError::corruptData(error.description());
    }
    if (probe.formatVersion > QMProject::currentFormatVersion)
        throw ProjectCodecError::unsupportedFormatVersion(probe.formatVersion);

    try {
        return fromJson<QMProject>(root);
    } catch (const DecodeError& error) {
        throw ProjectCodecError::corruptData(error.description());
    }
}

// Reads the file with its layers one at a time: the rest of the file with
// empty layer lists, then each layer from its own text, so that what the
// parse holds never grows with the number of layers. Nothing when anything
// is amiss, for the whole-tree reading to report.
std::optional<QMProject> decodeLayerByLayer(const QByteArray& bytes)
{
    std::optional<std::vector<CompositionLayers>> found = LayerScanner(bytes).scan();
    if (!found || found->empty())
        return std::nullopt;

    QByteArray rest;
    qsizetype restSize = bytes.size();
    for (const CompositionLayers& c : *found)
        restSize -= c.arrayEnd - c.arrayBegin - 2;
    rest.reserve(restSize);
    qsizetype copied = 0;
    for (const CompositionLayers& c : *found) {
        rest.append(bytes.constData() + copied, c.arrayBegin - copied);
        rest.append("[]");
        copied = c.arrayEnd;
    }
    rest.append(bytes.constData() + copied, bytes.size() - copied);

    try {
        json::Tape tape;
        if (!tape.parse(QByteArrayView(rest)))
            return std::nullopt;
        const json::Value root(tape, 0);
        if (fromJson<FormatProbe>(root).formatVersion > QMProject::currentFormatVersion)
            return std::nullopt;
        QMProject project = fromJson<QMProject>(root);
        for (const CompositionLayers& c : *found) {
            if (c.compositionIndex >= qsizetype(project.compositions.size()))
                return std::nullopt;
            // Each layer goes straight into its shared slot; a vector of all
            // of them first would hold every layer twice on the way. One
            // tape serves every layer in turn.
            CowVector<Layer> layers;
            for (const LayerSpan& span : c.layers) {
                if (!tape.parse(QByteArrayView(bytes.constData() + span.begin, span.end - span.begin)))
                    return std::nullopt;
                layers.push_back(fromJson<Layer>(json::Value(tape, 0)));
            }
            Composition& composition = project.compositions.mutableAt(size_t(c.compositionIndex));
            composition.layers = std::move(layers);
            composition.normalizeSequenceOrder();
        }
        return project;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

} // namespace

QMProject decode(const QByteArray& bytes)
{
    if (std::optional<QMProject> project = decodeLayerByLayer(bytes))
        return std::move(*project);
    return decodeWhole(bytes, true);
}

QMProject decodeThroughTree(const QByteArray& bytes)
{
    return decodeWhole(bytes, false);
}

std::optional<QByteArray> readFileContents(const QString& path)
{
    files::BoundedRead read = files::readRegularFile(path, maxFileBytes);
    switch (read.status) {
    case files::BoundedRead::Status::read:
        break;
    case files::BoundedRead::Status::notRegularFile:
        return std::nullopt;
    case files::BoundedRead::Status::tooLarge:
        throw ProjectCodecError::corruptData(
            QCoreApplication::translate("ProjectCodec", "The file is larger than 1 GB, too large for a project."));
    }
    return std::move(read.content);
}

QMProject read(const QString& path)
{
    std::optional<QByteArray> contents = readFileContents(path);
    if (!contents)
        throw FileError(path, QFileDevice::OpenError,
                        QCoreApplication::translate("ProjectCodec", "It is not a regular file."));
    return decode(*contents);
}

} // namespace ProjectCodec
