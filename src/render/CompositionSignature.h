#pragma once

// A text fingerprint of what the assembled media timeline of a composition
// bakes in: its layers and their order, switches, footage timing, media
// files, audio settings and the structure of nested compositions. Equal
// signatures mean a player item built for one composition fits the other,
// so only the render plan needs swapping. Valid within one run only: the
// volume field is a hash value, and a signature is never stored.

#include "model/project/Composition.h"
#include "model/project/QMProject.h"

#include <QString>

class CompositionSignature {
public:
    // Nested compositions are expanded at most this many levels below the
    // composition being signed; deeper ones are written as their identifier.
    static constexpr int maximumNestingDepth = 16;
    // At most this many nested occurrences are expanded in one signature, so
    // that a project whose compositions each nest the next many times cannot
    // make the text grow exponentially. Past it, each further occurrence is
    // written as its identifier and a fixed marker, in walk order, so the
    // text stays deterministic.
    static constexpr int maximumNestedExpansions = 10000;

    // Looks up assets (for their paths) and nested compositions in `project`;
    // reads nothing else of it.
    CompositionSignature(const Composition& composition, const QMProject& project);

    bool operator==(const CompositionSignature&) const = default;

    // The fingerprint itself, for tests and diagnostics; comparable only
    // with signatures made in the same run.
    const QString& text() const { return m_value; }

private:
    QString m_value;
};
