#pragma once

// The names the layers of a composition have taken, for giving many new
// layers names in one pass (duplicating a selection, pasting): each name it
// gives is the one Composition::uniqueLayerName would give once the names
// given before it were in the composition, for a lookup or two instead of a
// pass over every layer.

#include <QHash>
#include <QSet>
#include <QString>

struct Composition;

class LayerNames {
public:
    // `adding`: about how many names will be taken, for room made at once.
    explicit LayerNames(const Composition& composition, size_t adding = 0);

    // `base`, or `base` followed by a space and the first free number from
    // 2; taken from then on.
    QString take(const QString& base);
    // What take(name) gives for the name of a layer of the composition,
    // which is taken: the name numbered, for one lookup fewer.
    QString takeForCopy(const QString& name);

private:
    // `base` numbered with the first free number, taken.
    QString numbered(const QString& base, const QString& canonicalBase);

    // Canonical forms, so that names differing only in how their characters
    // are composed are one name.
    QSet<QString> m_taken;
    // By canonical base: every number from 2 below this one is taken.
    QHash<QString, qint64> m_firstFree;
};
