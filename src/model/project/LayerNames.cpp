#include "model/project/LayerNames.h"

#include "model/project/Composition.h"
#include "platform/text/CanonicalText.h"

#include <QLatin1StringView>

#include <algorithm>
#include <charconv>

LayerNames::LayerNames(const Composition& composition, size_t adding)
{
    m_taken.reserve(qsizetype(composition.layers.size() + adding));
    for (const Layer& layer : composition.layers)
        m_taken.insert(canonicalText(layer.name));
}

QString LayerNames::take(const QString& base)
{
    // A space and digits never compose with what comes before them, so the
    // canonical form of a numbered name is the canonical base numbered.
    const QString canonicalBase = canonicalText(base);
    // One lookup for whether it was taken and to take it.
    const qsizetype before = m_taken.size();
    m_taken.insert(canonicalBase);
    if (m_taken.size() != before)
        return base;
    // Names are only ever added, so the first free number never goes down.
    // A base numbered once is not noted (most are, when every layer is
    // duplicated): its next numbering starts from 2 again and notes it.
    const auto noted = m_firstFree.find(canonicalBase);
    qint64 n = noted != m_firstFree.end() ? *noted : 2;
    // The numbers are written into one string, made once.
    QString numbered;
    numbered.reserve(canonicalBase.size() + 21);
    numbered.append(canonicalBase);
    numbered.append(QLatin1Char(' '));
    const qsizetype prefix = numbered.size();
    for (;; ++n) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, n);
        numbered.truncate(prefix);
        numbered.append(QLatin1StringView(digits, written.ptr - digits));
        const qsizetype count = m_taken.size();
        m_taken.insert(numbered);
        if (m_taken.size() != count)
            break;
    }
    // Most bases are already in their canonical form.
    const QString given = base == canonicalBase ? numbered : base + QLatin1Char(' ') + QString::number(n);
    if (noted != m_firstFree.end())
        *noted = n + 1;
    else if (n > 2)
        m_firstFree.insert(canonicalBase, n + 1);
    return given;
}
