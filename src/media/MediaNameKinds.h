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

#include <optional>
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

    // What `fileName` (a name, not a path) settles about the kind of a
    // regular file, or of a name not on disk. Folders and other special
    // files are not judged by content types at all.
    Verdict of(const QString& fileName) const;

    // The media kind a content type stands for, if any.
    static std::optional<MediaKind> kindOfType(const QMimeType& type);

private:
    // What the patterns say about one lower-case extension.
    struct Extension {
        QSet<QString> types;
        // A pattern of it that matches in any letter case.
        bool anyCase = false;
    };
    // The verdict for a name's extension, worked out on first use.
    std::optional<std::optional<MediaKind>> settledKindOf(const QString& extension) const;

    // A pattern other than a plain "*.ext": a whole name, a prefix, a suffix
    // with more than one dot, or one with wildcards inside.
    struct OtherPattern {
        QString asGiven;
        QString lowered;
    };
    bool matchesOtherPattern(const QString& fileName, const QString& lowered) const;

    QHash<QString, Extension> m_extensions;
    // Lower-case extension → the kind its name settles, or none (outer) when
    // it settles nothing; filled as names come.
    mutable QMutex m_settledMutex;
    mutable QHash<QString, std::optional<std::optional<MediaKind>>> m_settled;
    std::vector<OtherPattern> m_otherPatterns;
    // Indices into m_otherPatterns by the pattern's last character (as given
    // and lower-cased), and those ending in a wildcard, tried for every name.
    QHash<QChar, std::vector<int>> m_otherByLastChar;
    std::vector<int> m_otherEndingInWildcard;
};

namespace medianames {
// Whether `name` matches the glob `pattern` ('*', '?' and '[...]' classes
// with ranges and '!' negation), character by character as given.
bool globMatches(QStringView pattern, QStringView name);
} // namespace medianames
