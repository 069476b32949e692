#include "media/MediaNameKinds.h"

#include "media/MediaImportService.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStandardPaths>

#include <algorithm>

namespace medianames {

namespace {

// Where the character class whose '[' lies just before `p` ends (just after
// its ']'), or -1 when it is not closed, in which case the '[' stands for
// itself. A ']' right after the '[' (or its '!') belongs to the class.
qsizetype classEnd(QStringView pattern, qsizetype p)
{
    if (p < pattern.size() && (pattern[p] == u'!' || pattern[p] == u'^'))
        ++p;
    bool first = true;
    while (p < pattern.size() && (first || pattern[p] != u']')) {
        first = false;
        if (p + 2 < pattern.size() && pattern[p + 1] == u'-' && pattern[p + 2] != u']')
            p += 3;
        else
            ++p;
    }
    return p < pattern.size() ? p + 1 : -1;
}

// Whether the class whose '[' lies just before `p` holds `c`.
bool classHolds(QStringView pattern, qsizetype p, QChar c)
{
    bool negated = false;
    if (p < pattern.size() && (pattern[p] == u'!' || pattern[p] == u'^')) {
        negated = true;
        ++p;
    }
    bool found = false;
    bool first = true;
    while (p < pattern.size() && (first || pattern[p] != u']')) {
        first = false;
        const QChar low = pattern[p];
        if (p + 2 < pattern.size() && pattern[p + 1] == u'-' && pattern[p + 2] != u']') {
            found = found || (c >= low && c <= pattern[p + 2]);
            p += 3;
        } else {
            found = found || c == low;
            ++p;
        }
    }
    return found != negated;
}

} // namespace

std::vector<GlobElement> globElements(QStringView pattern)
{
    std::vector<GlobElement> elements;
    for (qsizetype p = 0; p < pattern.size();) {
        const QChar c = pattern[p];
        GlobElement element{p, 1, GlobElement::plain};
        if (c == u'*') {
            element.kind = GlobElement::star;
        } else if (c == u'?') {
            element.kind = GlobElement::any;
        } else if (c == u'[') {
            if (const qsizetype end = classEnd(pattern, p + 1); end >= 0)
                element = {p, end - p, GlobElement::oneOf};
        }
        elements.push_back(element);
        p += element.size;
    }
    return elements;
}

bool globMatches(QStringView pattern, QStringView name)
{
    // The usual walk with one star to go back to.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern[p];
            if (pc == u'*') {
                starAt = p++;
                starName = n;
                continue;
            }
            if (pc == u'?') {
                ++p;
                ++n;
                continue;
            }
            if (pc == u'[') {
                const qsizetype next = classEnd(pattern, p + 1);
                if (next < 0) {
                    // An unclosed '[' stands for itself.
                    if (name[n] == u'[') {
                        ++p;
                        ++n;
                        continue;
                    }
                } else if (classHolds(pattern, p + 1, name[n])) {
                    p = next;
                    ++n;
                    continue;
                }
            } else if (pc == name[n]) {
                ++p;
                ++n;
                continue;
            }
        }
        if (starAt < 0)
            return false;
        p = starAt + 1;
        n = ++starName;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace medianames

namespace {

// Whether the content type is, or derives from, a type of the given media
// type ("video/", "audio/", "image/").
bool typeConformsTo(const QMimeType& type, QLatin1String mediaType)
{
    if (type.name().startsWith(mediaType))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [&](const QString& ancestor) { return ancestor.startsWith(mediaType); });
}

bool isWildcard(QChar c)
{
    return c == u'*' || c == u'?' || c == u'[' || c == u']';
}

// The extension of a plain "*.ext" pattern as given; empty for any other.
QString plainExtensionOf(const QString& pattern)
{
    if (pattern.size() < 3 || !pattern.startsWith(QLatin1String("*.")))
        return {};
    const QString extension = pattern.mid(2);
    const bool plain =
        std::none_of(extension.begin(), extension.end(), [](QChar c) { return c == u'.' || isWildcard(c); });
    return plain ? extension : QString();
}

} // namespace

std::optional<MediaKind> MediaNameKinds::kindOfType(const QMimeType& type)
{
    if (typeConformsTo(type, QLatin1String("video/")))
        return MediaKind::video;
    if (typeConformsTo(type, QLatin1String("audio/")))
        return MediaKind::audio;
    if (typeConformsTo(type, QLatin1String("image/")) || type.inherits(QStringLiteral("application/pdf")))
        return MediaKind::image;
    return std::nullopt;
}

const MediaNameKinds& MediaNameKinds::shared()
{
    static const MediaNameKinds table([] {
        // The database reads the folders "mime" of the data folders; each
        // must hold its list, or the table would miss patterns.
        QStringList lists;
        const QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                              QStringLiteral("mime"), QStandardPaths::LocateDirectory);
        for (const QString& folder : folders)
            lists << folder + QStringLiteral("/globs2");
        return lists;
    }());
    return table;
}

namespace {

// States of an extension's verdict: not worked out yet, settling nothing,
// settling on no kind, and from there on settling on a kind.
constexpr int notWorkedOut = -1;
constexpr int leavesOpen = 0;
constexpr int noKind = 1;
constexpr int firstKind = 2;

int stateOf(const std::optional<std::optional<MediaKind>>& verdict)
{
    if (!verdict)
        return leavesOpen;
    return *verdict ? firstKind + int(**verdict) : noKind;
}

} // namespace

MediaNameKinds::MediaNameKinds(const QStringList& globLists)
{
    QHash<QString, Extension> extensions;
    QSet<QString> others;
    for (const QString& path : globLists) {
        QFile list(path);
        if (!list.open(QIODevice::ReadOnly))
            return;
        // Read whole and cut where it lies: the table is made on the
        // interface thread, at the first listing.
        const QByteArray text = list.readAll();
        const QByteArrayView all(text);
        for (qsizetype from = 0; from < all.size();) {
            qsizetype end = all.indexOf('\n', from);
            if (end < 0)
                end = all.size();
            const QByteArrayView line = all.sliced(from, end - from).trimmed();
            from = end + 1;
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            // weight:type:pattern[:flags]
            const qsizetype typeAt = line.indexOf(':') + 1;
            const qsizetype patternAt = typeAt > 0 ? line.indexOf(':', typeAt) + 1 : 0;
            if (patternAt <= 0)
                continue;
            const qsizetype flagsAt = line.indexOf(':', patternAt) + 1;
            const QByteArrayView patternBytes =
                line.sliced(patternAt, (flagsAt > 0 ? flagsAt - 1 : line.size()) - patternAt);
            bool caseSensitive = false;
            if (flagsAt > 0) {
                const QByteArray flags = line.sliced(flagsAt).toByteArray();
                caseSensitive = flags.split(',').contains("cs");
            }
            const QString pattern = QString::fromUtf8(patternBytes);
            const QString extension = plainExtensionOf(pattern);
            if (extension.isEmpty()) {
                others.insert(pattern);
                continue;
            }
            Extension& entry = extensions[extension.toLower()];
            entry.types.insert(QString::fromUtf8(line.sliced(typeAt, patternAt - 1 - typeAt)));
            entry.anyCase = entry.anyCase || !caseSensitive;
        }
    }
    m_extensionNames.reserve(size_t(extensions.size()));
    m_extensions.reserve(size_t(extensions.size()));
    for (auto it = extensions.cbegin(); it != extensions.cend(); ++it) {
        m_extensionNames.push_back(it.key());
        m_extensions.push_back(it.value());
    }
    // The keys look into the names, which stay where they are from here on.
    for (size_t i = 0; i < m_extensionNames.size(); ++i) {
        const QString& name = m_extensionNames[i];
        m_extensionAt.emplace(
            std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), size_t(name.size())), int(i));
    }
    m_settled = std::make_unique<std::atomic<int>[]>(m_extensions.size());
    for (size_t i = 0; i < m_extensions.size(); ++i)
        m_settled[i].store(notWorkedOut, std::memory_order_relaxed);
    for (const QString& pattern : others) {
        const QString lowered = pattern.toLower();
        if (lowered == pattern) {
            m_same.add(matcherOf(pattern));
        } else {
            m_asGiven.add(matcherOf(pattern));
            m_lowered.add(matcherOf(lowered));
        }
    }
}

MediaNameKinds::~MediaNameKinds() = default;

MediaNameKinds::Matcher MediaNameKinds::matcherOf(const QString& pattern)
{
    Matcher matcher;
    matcher.pattern = pattern;
    const std::vector<medianames::GlobElement> elements = medianames::globElements(pattern);
    for (const medianames::GlobElement& element : elements) {
        if (element.kind == medianames::GlobElement::plain)
            matcher.plain.add(pattern[element.from]);
    }
    const auto isStar = [](const medianames::GlobElement& e) { return e.kind == medianames::GlobElement::star; };
    const auto firstStar = std::find_if(elements.begin(), elements.end(), isStar);
    if (firstStar == elements.end()) {
        matcher.length = qsizetype(elements.size());
        return matcher;
    }
    matcher.hasStar = true;
    const auto lastStar = std::find_if(elements.rbegin(), elements.rend(), isStar).base() - 1;
    matcher.headLength = firstStar - elements.begin();
    matcher.head = pattern.left(firstStar->from);
    matcher.tailLength = elements.end() - lastStar - 1;
    matcher.tail = pattern.mid(lastStar->from + 1);
    // The longest run of plain characters between the stars.
    qsizetype runFrom = 0;
    qsizetype runSize = 0;
    for (auto e = firstStar; e != lastStar; ++e) {
        if (e->kind != medianames::GlobElement::plain) {
            runFrom = e->from + e->size;
            runSize = 0;
            continue;
        }
        ++runSize;
        if (runSize > matcher.inner.size())
            matcher.inner = pattern.mid(runFrom, runSize);
    }
    return matcher;
}

namespace {

// Whether `text` holds `part` somewhere; both short.
bool holds(QStringView text, QStringView part)
{
    const qsizetype last = text.size() - part.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (text[i] == part[0] && text.sliced(i, part.size()) == part)
            return true;
    }
    return false;
}

} // namespace

bool MediaNameKinds::matches(const Matcher& matcher, QStringView name)
{
    if (!matcher.hasStar)
        return name.size() == matcher.length && medianames::globMatches(matcher.pattern, name);
    if (name.size() < matcher.headLength + matcher.tailLength)
        return false;
    if (matcher.headLength > 0 && !medianames::globMatches(matcher.head, name.first(matcher.headLength)))
        return false;
    if (matcher.tailLength > 0 && !medianames::globMatches(matcher.tail, name.last(matcher.tailLength)))
        return false;
    if (!matcher.inner.isEmpty() && !holds(name, matcher.inner))
        return false;
    return medianames::globMatches(matcher.pattern, name);
}

void MediaNameKinds::Index::add(Matcher matcher)
{
    const int at = int(matchers.size());
    const std::vector<medianames::GlobElement> elements = medianames::globElements(matcher.pattern);
    const auto file = [&](std::vector<std::vector<int>>& ascii, QHash<char16_t, std::vector<int>>& other, QChar c) {
        if (c.unicode() < 128) {
            ascii.resize(128);
            ascii[c.unicode()].push_back(at);
        } else {
            other[c.unicode()].push_back(at);
        }
    };
    if (!elements.empty() && elements.back().kind == medianames::GlobElement::plain) {
        file(byLastAscii, byLastOther, matcher.pattern.back());
    } else if (!elements.empty() && elements.front().kind == medianames::GlobElement::plain) {
        file(byFirstAscii, byFirstOther, matcher.pattern.front());
    } else {
        Unfiled entry{at, {}};
        if (elements.empty() || elements.back().kind == medianames::GlobElement::star) {
            entry.lastAscii.set();
        } else {
            const QString last = matcher.pattern.sliced(elements.back().from, elements.back().size);
            for (char16_t c = 0; c < 128; ++c)
                entry.lastAscii[c] = medianames::globMatches(last, QStringView(&c, 1));
        }
        unfiled.push_back(entry);
    }
    matchers.push_back(std::move(matcher));
}

bool MediaNameKinds::Index::matchesAny(QStringView name, const Characters& held) const
{
    if (matchers.empty())
        return false;
    const auto tried = [&](int i) {
        const Matcher& matcher = matchers[size_t(i)];
        return matcher.plain.within(held) && matches(matcher, name);
    };
    const auto any = [&](const std::vector<int>& list) { return std::any_of(list.begin(), list.end(), tried); };
    const auto filed = [&](const std::vector<std::vector<int>>& ascii, const QHash<char16_t, std::vector<int>>& other,
                           QChar c) {
        if (c.unicode() < 128)
            return c.unicode() < ascii.size() && any(ascii[c.unicode()]);
        const auto found = other.constFind(c.unicode());
        return found != other.cend() && any(*found);
    };
    // A pattern matches no empty name but one of stars alone, which is
    // left unfiled.
    if (!name.isEmpty()
        && (filed(byLastAscii, byLastOther, name.back()) || filed(byFirstAscii, byFirstOther, name.front())))
        return true;
    const char16_t last = name.isEmpty() ? 0 : name.back().unicode();
    return std::any_of(unfiled.begin(), unfiled.end(), [&](const Unfiled& entry) {
        return (last >= 128 || entry.lastAscii[last]) && tried(entry.matcher);
    });
}

MediaNameKinds::Characters MediaNameKinds::charactersOf(QStringView text)
{
    Characters held;
    for (const QChar c : text)
        held.add(c);
    return held;
}

bool MediaNameKinds::matchesOtherPattern(QStringView fileName, const Characters& inName, QStringView lowered,
                                         const Characters& inLowered) const
{
    // Any spelling counts: a pattern matched only in capitals, or only in
    // lower case, still leaves the name to the database.
    if (m_same.matchesAny(fileName, inName) || m_asGiven.matchesAny(fileName, inName))
        return true;
    if (lowered != fileName && m_same.matchesAny(lowered, inLowered))
        return true;
    return m_lowered.matchesAny(lowered, inLowered);
}

int MediaNameKinds::extensionIndex(QStringView lowered) const
{
    const auto found = m_extensionAt.find(
        std::u16string_view(reinterpret_cast<const char16_t*>(lowered.utf16()), size_t(lowered.size())));
    return found != m_extensionAt.end() ? found->second : -1;
}

int MediaNameKinds::settledStateOf(int extension) const
{
    std::atomic<int>& settled = m_settled[size_t(extension)];
    int state = settled.load(std::memory_order_acquire);
    if (state == notWorkedOut) {
        const QMutexLocker lock(&m_settledMutex);
        state = settled.load(std::memory_order_relaxed);
        if (state == notWorkedOut) {
            state = stateOf(workOutKindOf(m_extensionNames[size_t(extension)]));
            settled.store(state, std::memory_order_release);
        }
    }
    return state;
}

std::optional<std::optional<MediaKind>> MediaNameKinds::workOutKindOf(const QString& extension) const
{
    const Extension& found = m_extensions[size_t(extensionIndex(extension))];
    // Only a pattern matched in any spelling makes every file of the
    // extension match one: others leave some spellings to the content.
    if (!found.anyCase)
        return std::nullopt;
    // The database must match a probe name in capitals to types the lists
    // name for the extension (else the lists are not what it reads); a
    // probe that another pattern matches says nothing.
    const QMimeDatabase database;
    const QString probe = QStringLiteral("x.") + extension.toUpper();
    const QString lowered = probe.toLower();
    if (matchesOtherPattern(probe, charactersOf(probe), lowered, charactersOf(lowered)))
        return std::nullopt;
    const QList<QMimeType> matched = database.mimeTypesForFileName(probe);
    if (matched.isEmpty() || std::any_of(matched.begin(), matched.end(), [&](const QMimeType& type) {
            return !found.types.contains(type.name());
        })) {
        return std::nullopt;
    }
    // The database answers one of the types the name matches, whichever it
    // picks by the content: settled when they all mean one kind.
    const std::optional<MediaKind> byExtension = MediaImportService::mediaKindByExtension(probe);
    std::optional<std::optional<MediaKind>> agreed;
    for (const QString& name : found.types) {
        const QMimeType type = database.mimeTypeForName(name);
        if (!type.isValid())
            return std::nullopt;
        const std::optional<MediaKind> typeKind = kindOfType(type);
        const std::optional<MediaKind> kind = typeKind ? typeKind : byExtension;
        if (agreed && *agreed != kind)
            return std::nullopt;
        agreed = kind;
    }
    return agreed;
}

MediaNameKinds::Verdict MediaNameKinds::of(QStringView fileName) const
{
    // Lower-cased as QString::toLower does it; a name of ASCII characters
    // alone (most are) on the stack, a character at a time, noting its
    // characters and its last dot on the way.
    constexpr qsizetype onStack = 256;
    char16_t buffer[onStack];
    QString loweredText;
    QStringView lowered;
    Characters inName;
    Characters inLowered;
    qsizetype dot = -1;
    char16_t all = 0;
    if (fileName.size() <= onStack) {
        const char16_t* const name = fileName.utf16();
        for (qsizetype i = 0; i < fileName.size(); ++i) {
            const char16_t c = name[i];
            all |= c;
            buffer[i] = char16_t(c + (char16_t(c - u'A') < 26 ? u'a' - u'A' : 0));
            if (c == u'.')
                dot = i;
        }
    }
    if (fileName.size() <= onStack && all < 128) {
        if (dot <= 0 || dot + 1 == fileName.size())
            return {};
        lowered = QStringView(buffer, fileName.size());
        for (qsizetype i = 0; i < fileName.size(); ++i) {
            inName.add(fileName[i]);
            inLowered.add(lowered[i]);
        }
    } else {
        // The database matches "*.ext" only where something stands before
        // the dot: ".mov" is a hidden file, left to its content.
        if (fileName.lastIndexOf(u'.') <= 0)
            return {};
        loweredText = fileName.toString().toLower();
        lowered = loweredText;
        dot = lowered.lastIndexOf(u'.');
        inName = charactersOf(fileName);
        inLowered = charactersOf(lowered);
    }
    if (dot <= 0 || dot + 1 == lowered.size())
        return {};
    const int extension = extensionIndex(lowered.sliced(dot + 1));
    if (extension < 0 || matchesOtherPattern(fileName, inName, lowered, inLowered))
        return {};
    const int state = settledStateOf(extension);
    if (state == leavesOpen)
        return {};
    if (state == noKind)
        return {true, std::nullopt};
    return {true, MediaKind(state - firstKind)};
}
