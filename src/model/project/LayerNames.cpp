#include "model/project/LayerNames.h"

#include "model/project/Composition.h"
#include "platform/text/CanonicalText.h"

#include <QLatin1StringView>
#include <QVarLengthArray>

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
    return numbered(base, canonicalBase);
}

QString LayerNames::takeForCopy(const QString& name)
{
    return numbered(name, canonicalText(name));
}

QString LayerNames::numbered(const QString& base, const QString& canonicalBase)
{
    // Names are only ever added, so the first free number never goes down.
    // A base numbered once is not noted (most are, when every layer is
    // duplicated): its next numbering starts from 2 again and notes it.
    const auto noted = m_firstFree.find(canonicalBase);
    qint64 n = noted != m_firstFree.end() ? *noted : 2;
    // Each numbered name is written into one buffer and made a string to
    // be taken in one lookup; a name found taken is let go.
    QVarLengthArray<QChar, 64> text;
    text.append(canonicalBase.constData(), canonicalBase.size());
    text.append(QLatin1Char(' '));
    const qsizetype prefix = text.size();
    QString name;
    for (;; ++n) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, n);
        text.resize(prefix);
        for (const char* d = digits; d != written.ptr; ++d)
            text.append(QLatin1Char(*d));
        name = QString(text.constData(), text.size());
        const qsizetype count = m_taken.size();
        m_taken.insert(name);
        if (m_taken.size() != count)
            break;
    }
    // Most bases are already in their canonical form.
    const QString given = base == canonicalBase ? name : base + QLatin1Char(' ') + QString::number(n);
    if (noted != m_firstFree.end())
        *noted = n + 1;
    else if (n > 2)
        m_firstFree.insert(canonicalBase, n + 1);
    return given;
}
