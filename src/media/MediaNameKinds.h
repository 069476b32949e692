#pragma once

// The media kind of a file as far as its name alone settles it, from a table
// made once per process out of the content-type database's file name
// patterns (its "globs2" lists, which hold each pattern's letter-case rule).
// A name settles the kind when every content type the database could give a
// file of that name, whatever it holds, comes to the same kind; then asking
// the database about the file (a glob match against every pattern, and a
// look into the file when the name leaves the type open) would give that
// kind too. Names that leave it open (no extension, an extension shared by
// types of different kinds, a name that another kind of pattern matches) are
// not settled, and only the file's content can tell.

#include "model/project/MediaAsset.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class QMimeType;

class MediaNameKinds {
public:
    struct Verdict {
        bool settled = false;
        // The kind, when settled; none for a name of no media kind.
        std::optional<MediaKind> kind;
    };

    // The table of this process's content-type database; thread-safe.
    static const MediaNameKinds& shared();
    // A table of the pattern lists in `globLists` ("weight:type:pattern" or
    // "weight:type:pattern:cs" lines); empty when one cannot be read, so
    // that every name is left to the database.
    explicit MediaNameKinds(const QStringList& globLists);
    ~MediaNameKinds();
    MediaNameKinds(const MediaNameKinds&) = delete;
    MediaNameKinds& operator=(const MediaNameKinds&) = delete;

    // What `fileName` (a name, not a path) settles about the kind of a
    // regular file, or of a name not on disk. Folders and other special
    // files are not judged by content types at all.
    Verdict of(QStringView fileName) const;

    // The media kind a content type stands for, if any.
    static std::optional<MediaKind> kindOfType(const QMimeType& type);

private:
    // What the patterns say about one lower-case extension.
    struct Extension {
        QSet<QString> types;
        // A pattern of it that matches in any letter case.
        bool anyCase = false;
    };
    // The verdict for a name's extension (its index in m_extensionNames),
    // worked out on first use, as one of the states in the source.
    int settledStateOf(int extension) const;
    std::optional<std::optional<MediaKind>> workOutKindOf(const QString& extension) const;
    // The index of a lower-case extension; -1 for one no plain pattern has.
    int extensionIndex(QStringView lowered) const;

    // Which characters a text holds: the ASCII ones by code, the others
    // together.
    struct Characters {
        uint64_t ascii[2] = {0, 0};
        bool other = false;

        void add(QChar c)
        {
            if (c.unicode() < 128)
                ascii[c.unicode() >> 6] |= uint64_t(1) << (c.unicode() & 63);
            else
                other = true;
        }
        // Whether `text` holds every character this holds (some, for the
        // others than ASCII).
        bool within(const Characters& text) const
        {
            return !(ascii[0] & ~text.ascii[0]) && !(ascii[1] & ~text.ascii[1]) && (!other || text.other);
        }
    };

    // One spelling of a pattern other than a plain "*.ext" (a whole name, a
    // prefix, a suffix with more than one dot, or one with wildcards
    // inside), with what a name must show before the whole pattern is
    // tried: each is needed for a match, and most names fail the first.
    struct Matcher {
        QString pattern;
        // Without a star: the number of characters a name must have.
        bool hasStar = false;
        qsizetype length = 0;
        // Around the stars: the pattern before the first and after the
        // last, each matching as many characters as it is long here.
        QString head, tail;
        qsizetype headLength = 0, tailLength = 0;
        // The longest run of plain characters between the first and the
        // last star, which a name must hold somewhere.
        QString inner;
        // The plain characters, every one of which a name must hold.
        Characters plain;
    };
    static Matcher matcherOf(const QString& pattern);
    static bool matches(const Matcher& matcher, QStringView name);

    // The matchers one spelling of a name is tried against, found by its
    // last and its first character: patterns whose last character is a
    // plain one are filed under it; else those whose first is, under that;
    // the rest are tried for every name whose last character they can end
    // with (a class or '?' ends them, or a star).
    struct Index {
        std::vector<Matcher> matchers;
        std::vector<std::vector<int>> byLastAscii, byFirstAscii;
        QHash<char16_t, std::vector<int>> byLastOther, byFirstOther;
        struct Unfiled {
            int matcher = 0;
            // The ASCII characters a matching name can end with, by code.
            std::bitset<128> lastAscii;
        };
        std::vector<Unfiled> unfiled;

        void add(Matcher matcher);
        // `held`: the characters of `name`.
        bool matchesAny(QStringView name, const Characters& held) const;
    };
    // Whether any other pattern matches the name in either spelling (as
    // given against the name, lower-cased against the lower-cased name).
    bool matchesOtherPattern(QStringView fileName, const Characters& inName, QStringView lowered,
                             const Characters& inLowered) const;
    static Characters charactersOf(QStringView text);

    std::vector<QString> m_extensionNames;
    std::vector<Extension> m_extensions;
    std::unordered_map<std::u16string_view, int> m_extensionAt;
    // Per extension: the kind its name settles, worked out on first use.
    // Read without the lock once known; the lock serialises the working out.
    std::unique_ptr<std::atomic<int>[]> m_settled;
    mutable QMutex m_settledMutex;
    // Patterns spelled the same lower-cased, tried against both spellings
    // of a name; the others as given against the name, lower-cased against
    // the lower-cased name.
    Index m_same;
    Index m_asGiven;
    Index m_lowered;
};

namespace medianames {
// One element of a glob: a plain character, '?', a closed character class
// or '*', at `from` in the pattern.
struct GlobElement {
    qsizetype from = 0;
    qsizetype size = 0;
    enum Kind { plain, any, oneOf, star } kind = plain;
};
std::vector<GlobElement> globElements(QStringView pattern);
// Whether `name` matches the glob `pattern` ('*', '?' and '[...]' classes
// with ranges and '!' negation), character by character as given.
bool globMatches(QStringView pattern, QStringView name);
} // namespace medianames
