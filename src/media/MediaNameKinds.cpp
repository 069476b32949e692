#include "media/MediaNameKinds.h"

#include "media/MediaImportService.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStandardPaths>

#include <algorithm>

namespace medianames {

bool globMatches(QStringView pattern, QStringView name)
{
    // One character class at `p` (just after its '['): whether it holds
    // `c`, and where the pattern goes on after it (-1 when unclosed).
    const auto matchClass = [&](qsizetype p, QChar c, bool* holds) -> qsizetype {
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
        if (p >= pattern.size())
            return -1;
        *holds = found != negated;
        return p + 1;
    };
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
                bool holds = false;
                const qsizetype next = matchClass(p + 1, name[n], &holds);
                if (next < 0) {
                    // An unclosed '[' stands for itself.
                    if (name[n] == u'[') {
                        ++p;
                        ++n;
                        continue;
                    }
                } else if (holds) {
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

MediaNameKinds::MediaNameKinds(const QStringList& globLists)
{
    QSet<QString> others;
    for (const QString& path : globLists) {
        QFile list(path);
        if (!list.open(QIODevice::ReadOnly)) {
            m_extensions.clear();
            return;
        }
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
            Extension& entry = m_extensions[extension.toLower()];
            entry.types.insert(QString::fromUtf8(line.sliced(typeAt, patternAt - 1 - typeAt)));
            entry.anyCase = entry.anyCase || !caseSensitive;
        }
    }
    for (const QString& pattern : others) {
        const int index = int(m_otherPatterns.size());
        m_otherPatterns.push_back({pattern, pattern.toLower()});
        const QChar last = pattern.back();
        if (isWildcard(last)) {
            m_otherEndingInWildcard.push_back(index);
            continue;
        }
        m_otherByLastChar[last].push_back(index);
        if (last.toLower() != last)
            m_otherByLastChar[last.toLower()].push_back(index);
    }
}

std::optional<std::optional<MediaKind>> MediaNameKinds::settledKindOf(const QString& extension) const
{
    const QMutexLocker lock(&m_settledMutex);
    if (const auto known = m_settled.constFind(extension); known != m_settled.cend())
        return known.value();
    const auto work = [&]() -> std::optional<std::optional<MediaKind>> {
        const auto found = m_extensions.constFind(extension);
        // Only a pattern matched in any spelling makes every file of the
        // extension match one: others leave some spellings to the content.
        if (found == m_extensions.cend() || !found->anyCase)
            return std::nullopt;
        // The database must match a probe name in capitals to types the
        // lists name for the extension (else the lists are not what it
        // reads); a probe that another pattern matches says nothing.
        const QMimeDatabase database;
        const QString probe = QStringLiteral("x.") + extension.toUpper();
        if (matchesOtherPattern(probe, probe.toLower()))
            return std::nullopt;
        const QList<QMimeType> matched = database.mimeTypesForFileName(probe);
        if (matched.isEmpty() || std::any_of(matched.begin(), matched.end(), [&](const QMimeType& type) {
                return !found->types.contains(type.name());
            })) {
            return std::nullopt;
        }
        // The database answers one of the types the name matches, whichever
        // it picks by the content: settled when they all mean one kind.
        const std::optional<MediaKind> byExtension = MediaImportService::mediaKindByExtension(probe);
        std::optional<std::optional<MediaKind>> agreed;
        for (const QString& name : found->types) {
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
    };
    const std::optional<std::optional<MediaKind>> verdict = work();
    m_settled.insert(extension, verdict);
    return verdict;
}

bool MediaNameKinds::matchesOtherPattern(const QString& fileName, const QString& lowered) const
{
    // Any spelling counts: a pattern matched only in capitals, or only in
    // lower case, still leaves the name to the database.
    const auto matches = [&](int index) {
        const OtherPattern& pattern = m_otherPatterns[size_t(index)];
        return medianames::globMatches(pattern.asGiven, fileName) || medianames::globMatches(pattern.lowered, lowered);
    };
    if (std::any_of(m_otherEndingInWildcard.begin(), m_otherEndingInWildcard.end(), matches))
        return true;
    for (const QChar last : {fileName.back(), lowered.back()}) {
        const auto bucket = m_otherByLastChar.constFind(last);
        if (bucket != m_otherByLastChar.cend() && std::any_of(bucket->begin(), bucket->end(), matches))
            return true;
    }
    return false;
}

MediaNameKinds::Verdict MediaNameKinds::of(const QString& fileName) const
{
    // The database matches "*.ext" only where something stands before the
    // dot: ".mov" is a hidden file, left to its content.
    if (fileName.lastIndexOf(u'.') <= 0)
        return {};
    const QString lowered = fileName.toLower();
    const qsizetype dot = lowered.lastIndexOf(u'.');
    if (dot <= 0 || dot + 1 == lowered.size())
        return {};
    const QString extension = lowered.mid(dot + 1);
    if (!m_extensions.contains(extension) || matchesOtherPattern(fileName, lowered))
        return {};
    const std::optional<std::optional<MediaKind>> kind = settledKindOf(extension);
    if (!kind)
        return {};
    return {true, *kind};
}
