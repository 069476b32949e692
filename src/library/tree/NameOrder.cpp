#include "library/tree/NameOrder.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>

namespace NameOrder {

QCollator collator()
{
    QCollator order{QLocale()};
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    return order;
}

namespace {

// The run of digits or of other characters that starts at `from`.
QStringView nameRun(const QString& text, qsizetype from)
{
    const bool digits = text.at(from).isDigit();
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit() == digits)
        ++end;
    return QStringView(text).mid(from, end - from);
}

int compareDigitRuns(QStringView a, QStringView b)
{
    // By value: leading zeros aside, a longer run is the larger number.
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int compare(const QString& a, const QString& b, const QCollator& collator)
{
    return Key::compare(Key(a), Key(b), collator);
}

Key::Key(const QString& name)
{
    m_text.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        const QStringView piece = nameRun(name, i);
        i += piece.size();
        const bool digits = piece.front().isDigit();
        const qsizetype from = m_text.size();
        if (digits || std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() < 128; })) {
            // ASCII letters fold to lower case, and nothing else changes.
            for (const QChar c : piece)
                m_text.append(c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c);
        } else {
            m_text.append(piece.toString().toCaseFolded());
        }
        m_runs.push_back({from, m_text.size() - from, digits});
    }
}

int Key::compare(const Key& a, const Key& b, const QCollator& collator)
{
    // Run by run, so the numbers compare by value whether or not the
    // platform's collation has a numeric mode; letters case-folded, so case
    // never decides where the collation would still tell it.
    const size_t common = std::min(a.m_runs.size(), b.m_runs.size());
    for (size_t r = 0; r < common; ++r) {
        const QStringView runA = a.run(a.m_runs[r]);
        const QStringView runB = b.run(b.m_runs[r]);
        int order = 0;
        if (a.m_runs[r].digits && b.m_runs[r].digits) {
            order = compareDigitRuns(runA, runB);
        } else if (runA != runB) {
            // Equal text is equal in every collation; only differing runs
            // need the locale's order.
            order = collator.compare(runA, runB);
        }
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (a.m_runs.size() != b.m_runs.size())
        return a.m_runs.size() > b.m_runs.size() ? 1 : -1;
    return 0;
}

namespace {

// Whether the collation orders names of ASCII characters as their
// case-folded characters' codes do, one after another, the shorter of two
// where one begins the other first: the plain collation that Qt gives the C
// locale. Asked once per process of the collation's locale, and checked on
// every pair of characters and a few longer names.
bool ordersAsciiByCode(const QCollator& collator)
{
    if (collator.locale().language() != QLocale::C || collator.caseSensitivity() != Qt::CaseInsensitive)
        return false;
    static const bool plain = [&] {
        const auto sign = [](int order) { return order < 0 ? -1 : order > 0 ? 1 : 0; };
        const auto folded = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
        for (char16_t a = 1; a < 128; ++a) {
            for (char16_t b = 1; b < 128; ++b) {
                const int expected = sign(int(folded(a)) - int(folded(b)));
                if (sign(collator.compare(QStringView(&a, 1), QStringView(&b, 1))) != expected)
                    return false;
            }
        }
        const std::pair<const char*, const char*> longer[] = {{"ab", "abc"}, {"a b", "ab"},     {"a-b", "a_b"},
                                                              {"x~", "xa"},  {"Clip", "clip "}, {"aa", "b"}};
        for (const auto& [a, b] : longer) {
            const QString left = QString::fromLatin1(a).toLower(), right = QString::fromLatin1(b).toLower();
            if (sign(collator.compare(left, right)) != sign(left.compare(right)))
                return false;
        }
        return true;
    }();
    return plain;
}

// Sort keys of names of ASCII characters, for a collation that orders them
// by code: one string of bytes per name whose plain byte order is the order
// `Key::compare` gives. Each run of other characters than digits is its
// case-folded characters and a 0 (no character is 0, so a run that begins
// another comes first); each run of digits is '0' (it never begins the
// other kind of run, and ranks against it as any digit would), the count of
// its digits without leading zeros, and those digits, so that equal numbers
// make equal keys and a longer number ranks after a shorter one. No byte
// after the end of one key's run can be 0 in another key that matches it
// that far, so keys padded with zeros order as the keys themselves.
class AsciiKeys {
public:
    // False when a name holds other characters, a 0, or a number of more
    // than 255 digits.
    bool make(const std::vector<QString>& names)
    {
        // A run of one character takes at most three bytes.
        size_t bound = 0;
        for (const QString& name : names)
            bound += 3 * size_t(name.size());
        m_bytes.resize(bound);
        m_ends.reserve(names.size());
        char* out = m_bytes.data();
        const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
        for (const QString& name : names) {
            const char16_t* c = reinterpret_cast<const char16_t*>(name.utf16());
            const char16_t* const end = c + name.size();
            while (c < end) {
                if (isDigit(*c)) {
                    const char16_t* from = c;
                    while (c < end && isDigit(*c))
                        ++c;
                    while (c - from > 1 && *from == u'0')
                        ++from;
                    if (c - from > 255)
                        return false;
                    *out++ = '0';
                    *out++ = char(uint8_t(c - from));
                    for (; from < c; ++from)
                        *out++ = char(*from);
                    continue;
                }
                for (; c < end && !isDigit(*c); ++c) {
                    if (*c == 0 || *c >= 128)
                        return false;
                    *out++ = char(*c >= u'A' && *c <= u'Z' ? *c + (u'a' - u'A') : *c);
                }
                *out++ = '\0';
            }
            m_ends.push_back(uint32_t(out - m_bytes.data()));
        }
        return true;
    }

    std::string_view key(size_t i) const
    {
        const uint32_t from = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_bytes).substr(from, m_ends[i] - from);
    }

private:
    std::string m_bytes;
    std::vector<uint32_t> m_ends;
};

// The keys in order, stably. Names in one folder tend to share their first
// characters, so each key carries as a number its first eight bytes after
// the part all keys share, which orders most pairs at once.
std::vector<size_t> sortedByKeys(const AsciiKeys& keys, size_t count)
{
    size_t shared = count > 0 ? keys.key(0).size() : 0;
    for (size_t i = 1; i < count && shared > 0; ++i) {
        const std::string_view a = keys.key(0), b = keys.key(i);
        size_t same = 0;
        const size_t most = std::min({shared, a.size(), b.size()});
        while (same < most && a[same] == b[same])
            ++same;
        shared = same;
    }
    struct Entry {
        uint64_t lead;
        std::string_view rest;
        size_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view key = keys.key(i).substr(shared);
        uint64_t lead = 0;
        for (size_t b = 0; b < 8; ++b)
            lead = (lead << 8) | (b < key.size() ? uint8_t(key[b]) : 0);
        entries.push_back({lead, key.size() > 8 ? key.substr(8) : std::string_view(), i});
    }
    // Ties by their place in the list: a stable order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.lead != b.lead)
            return a.lead < b.lead;
        const int order = a.rest.compare(b.rest);
        return order != 0 ? order < 0 : a.index < b.index;
    });
    std::vector<size_t> at;
    at.reserve(count);
    for (const Entry& entry : entries)
        at.push_back(entry.index);
    return at;
}

} // namespace

std::vector<size_t> sortedOrder(const std::vector<QString>& names, const QCollator& collator)
{
    if (ordersAsciiByCode(collator)) {
        AsciiKeys keys;
        if (keys.make(names))
            return sortedByKeys(keys, names.size());
    }
    std::vector<size_t> at(names.size());
    std::iota(at.begin(), at.end(), size_t(0));
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (const QString& name : names)
        keys.emplace_back(name);
    std::stable_sort(at.begin(), at.end(),
                     [&](size_t a, size_t b) { return Key::compare(keys[a], keys[b], collator) < 0; });
    return at;
}

bool contains(const QString& text, const QString& query)
{
    return text.contains(query, Qt::CaseInsensitive);
}

} // namespace NameOrder
