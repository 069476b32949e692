#include "model/project/LayerNames.h"

#include "model/project/Composition.h"
#include "platform/text/CanonicalText.h"

LayerNames::LayerNames(const Composition& composition, size_t adding)
{
    m_taken.reserve(qsizetype(composition.layers.size() + adding));
    m_firstFree.reserve(qsizetype(adding));
    for (const Layer& layer : composition.layers)
        m_taken.insert(canonicalText(layer.name));
}

QString LayerNames::take(const QString& base)
{
    // A space and digits never compose with what comes before them, so the
    // canonical form of a numbered name is the canonical base numbered.
    const QString canonicalBase = canonicalText(base);
    if (!m_taken.contains(canonicalBase)) {
        m_taken.insert(canonicalBase);
        return base;
    }
    // Names are only ever added, so the first free number never goes down.
    qint64& n = m_firstFree[canonicalBase];
    n = std::max<qint64>(n, 2);
    const QString spaced = canonicalBase + QLatin1Char(' ');
    QString numbered = spaced + QString::number(n);
    while (m_taken.contains(numbered))
        numbered = spaced + QString::number(++n);
    m_taken.insert(numbered);
    // Most bases are already in their canonical form.
    const QString given = base == canonicalBase ? numbered : base + QLatin1Char(' ') + QString::number(n);
    ++n;
    return given;
}
