#pragma once

// A text fingerprint of what the assembled media timeline of a composition
// bakes in: its layers and their order, switches, footage timing, media
// files, audio settings and the structure of nested compositions. Equal
// signatures mean a player item built for one composition fits the other,
// so only the render plan needs swapping. Valid within one run only: the
// volume field is a hash value, and a signature is never stored.

#include "model/project/Composition.h"
#include "model/project/ContentEndTracker.h"
#include "model/project/QMProject.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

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

    // What one layer of the composition adds: its lead (its identity and
    // its own switches), kept as the fields it is written from, then the
    // rest of its text. A copy of a layer, with an identifier of its own,
    // shares the rest with it.
    struct LayerText {
        QUuid id;
        LayerKind kind = LayerKind::video;
        bool isEnabled = false;
        bool isSolo = false;
        QString rest;

        bool operator==(const LayerText& other) const;
    };

private:
    // How many nested occurrences a layer's text expanded, and whether it
    // met the cap on them.
    struct LayerPart {
        int expansions = 0;
        bool capped = false;
    };

public:
    // Signs composition after composition, keeping what it wrote: a layer
    // that is the very same value as at the last signing (a pointer
    // comparison), among the same media and other compositions, keeps the
    // part written for it. Signing after an edit then costs the layers that
    // changed; the signatures are those a fresh signing gives. An edit that
    // leaves every part as it was (a keyframe moved) gives back the last
    // signature itself, made and compared without a walk over the parts.
    class Signer {
    public:
        CompositionSignature sign(const Composition& composition, const QMProject& project);

    private:
        friend class CompositionSignature;
        // Whether the parts kept can be taken for `composition` in `project`.
        bool fits(const Composition& composition, const QMProject& project) const;
        // The last signature again when the layers that are not the very
        // values signed last (`changes` since those) write the parts they
        // wrote then.
        std::optional<CompositionSignature> unchanged(const CowVector<Layer>& layers, const CowChanges& changes,
                                                      const QMProject& project, const QString& head) const;

        bool m_used = false;
        QUuid m_compositionID;
        CowVector<Layer> m_layers;
        ContentEndTracker m_contentEnd;
        std::vector<MediaAsset> m_assets;
        CowVector<Composition> m_compositions;
        // The last signature's own parts: m_parts[i] for the text
        // (*m_texts)[i] of m_layers[i]; how many nested occurrences they
        // expanded, and whether any of them met the cap.
        std::vector<LayerPart> m_parts;
        QString m_head;
        std::shared_ptr<const std::vector<LayerText>> m_texts;
        int m_expansions = 0;
        bool m_capped = false;
    };

    bool operator==(const CompositionSignature& other) const;

    // The fingerprint itself, for tests and diagnostics; comparable only
    // with signatures made in the same run.
    QString text() const;

private:
    CompositionSignature(const Composition& composition, const QMProject& project, Signer* signer);
    CompositionSignature(QString head, std::shared_ptr<const std::vector<LayerText>> layers);

    // The composition's own part, then one per layer: two signatures made
    // by one signer share the parts of unchanged layers, and compare them
    // at once; a signature given back unchanged shares the list itself.
    QString m_head;
    std::shared_ptr<const std::vector<LayerText>> m_layers;
};
