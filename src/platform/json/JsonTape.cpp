/*
 * Reads JSON text in one forward pass into a preorder list of nodes: a container comes before its
 * contents, and each key right before its value. parse() keeps a stack of open containers instead
 * of recursing, and hands strings and numbers to helpers that advance the shared cursor `p` and
 * fill one node. Strings are only checked and located in that pass; text() builds the QString
 * later and relies on those checks. A failed parse() leaves the nodes gathered so far, so read a
 * tape only after it returned true.
 */
#include "platform/json/JsonTape.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace json {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void skipSpace(const char*& p, const char* end)
{
    while (p != end && isSpace(*p))
        ++p;
}

// What a byte inside a string asks of the reader: most bytes nothing.
enum class StringByte : std::uint8_t { plain, quote, backslash, high };

// Entries not set here stay zero, which is `plain`, so `plain` has to remain the first enumerator.
// The table is indexed by unsigned char; a signed char of 0x80 or above would give a negative
// index.
constexpr std::array<StringByte, 256> stringBytes = [] {
    std::array<StringByte, 256> kinds{};
    kinds['"'] = StringByte::quote;
    kinds['\\'] = StringByte::backslash;
    for (int c = 0x80; c < 256; ++c)
        kinds[size_t(c)] = StringByte::high;
    return kinds;
}();

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `p` (its lead byte at or
// above 0x80), or 0: no overlong forms, no surrogates, nothing past U+10FFFF.
int utf8Length(const unsigned char* p, const unsigned char* end)
{
    // The lead byte picks the length, and `left` is tested before any later byte is read, so a
    // sequence cut off by the end of the text gives 0. 0xC0 and 0xC1 could only start overlong
    // forms and match no branch.
    const unsigned char lead = p[0];
    const std::ptrdiff_t left = end - p;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return 0;
        // E0 followed by a byte under A0 would encode something below U+0800, which fits two
        // bytes; ED followed by a byte over 9F would be a surrogate, as ED A0 80 is U+D800.
        if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 0;
        if ((lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

// The code point of a sequence utf8Length() has checked.
char32_t utf8CodePoint(const unsigned char* p, int length)
{
    switch (length) {
    case 2:
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    case 3:
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    default:
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    }
}

// Byte order is code point order for UTF-8, the order QJsonObject keeps.
bool keyLess(const Tape::Node& a, std::string_view aText, const Tape::Node& b, std::string_view bText)
{
    if (a.number.keyPrefix != b.number.keyPrefix)
        return a.number.keyPrefix < b.number.keyPrefix;
    return aText < bText;
}

} // namespace

// Scans to the closing quote, notes where the text lies and leaves `p` just past the quote. On
// false `p` is somewhere inside the string and `node` is not filled.
bool Tape::parseString(const char*& p, const char* end, Node& node) const
{
    // `p` is at the opening quote.
    const char* begin = ++p;
    std::uint8_t flags = 0;
    for (;;) {
        while (p != end && stringBytes[static_cast<unsigned char>(*p)] == StringByte::plain)
            ++p;
        if (p == end)
            return false;
        switch (stringBytes[static_cast<unsigned char>(*p)]) {
        case StringByte::quote:
            node.kind = Kind::string;
            node.flags = flags;
            node.first = std::uint32_t(begin - m_text);
            node.second = std::uint32_t(p - begin);
            ++p;
            return true;
        case StringByte::backslash: {
            flags |= escaped;
            if (end - p < 2)
                return false;
            const char e = p[1];
            if (e == 'u') {
                if (end - p < 6)
                    return false;
                for (int i = 2; i < 6; ++i) {
                    if (hexValue(p[i]) < 0)
                        return false;
                }
                p += 6;
            } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
                p += 2;
            } else {
                return false;
            }
            break;
        }
        case StringByte::high: {
            flags |= nonAscii;
            const int length =
                utf8Length(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end));
            if (length == 0)
                return false;
            p += length;
            break;
        }
        case StringByte::plain:
            break;
        }
    }
}

// Walks JSON's number grammar by hand, since std::from_chars alone would also take forms such as
// "1." or "inf". The caller guarantees that `p` is at a minus sign or a digit.
bool Tape::parseNumber(const char*& p, const char* end, Node& node) const
{
    const char* start = p;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (p == end)
        return false;
    // A leading zero ends the integer part, so "01" stops after the 0 and parse() then refuses the
    // 1, which is neither a comma nor a closing bracket.
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        while (p != end && isDigit(*p))
            ++p;
    } else {
        return false;
    }
    const char* integerEnd = p;
    bool integral = true;
    if (p != end && *p == '.') {
        ++p;
        if (p == end || !isDigit(*p))
            return false;
        while (p != end && isDigit(*p))
            ++p;
        integral = false;
    }
    const char* mantissaEnd = p;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !isDigit(*p))
            return false;
        while (p != end && isDigit(*p))
            ++p;
        integral = false;
    }

    if (integral) {
        // Read as a 64-bit integer when it is one, exactly as written.
        std::uint64_t magnitude = 0;
        bool fits = true;
        for (const char* d = start + (negative ? 1 : 0); d != integerEnd && fits; ++d)
            fits = !__builtin_mul_overflow(magnitude, 10u, &magnitude)
                && !__builtin_add_overflow(magnitude, std::uint64_t(*d - '0'), &magnitude);
        // The negative side reaches one further: for -9223372036854775808 the magnitude equals the
        // limit, and 0 - magnitude wraps in unsigned arithmetic to the bit pattern of the smallest
        // int64. The same digits without the sign exceed the limit and are kept as a real.
        const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
        if (fits && magnitude <= limit) {
            node.kind = Kind::integer;
            node.number.integer = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
            return true;
        }
    }

    double value = 0;
    const std::from_chars_result read = std::from_chars(start, p, value);
    if (read.ec != std::errc() || read.ptr != p || !std::isfinite(value))
        return false;
    if (value == 0) {
        // A mantissa with a digit other than zero that reads as zero has
        // fallen below the smallest double.
        if (std::any_of(start, mantissaEnd, [](char c) { return c >= '1' && c <= '9'; }))
            return false;
    } else if (std::fabs(value) < DBL_MIN) {
        // How far below the normal range a number may go is left to QJsonDocument.
        return false;
    }
    // A whole number in the 64-bit range is held as that integer, as
    // QJsonDocument holds it (so "-0.0" reads as 0).
    if (std::trunc(value) == value && value >= -0x1p63 && value < 0x1p63) {
        // So "1e3" and "1000" give the same node. The upper bound is exclusive because 2^63 itself
        // does not fit; the range test also keeps the cast defined.
        node.kind = Kind::integer;
        node.number.integer = std::int64_t(value);
    } else {
        node.kind = Kind::real;
        node.number.real = value;
    }
    return true;
}

bool Tape::parse(QByteArrayView text)
{
    m_nodes.clear();
    m_open.clear();
    m_text = text.data();
    // Node offsets and indexes are 32 bits wide. Each node takes at least one byte of text, so
    // this bound covers the node count too.
    if (text.size() >= qsizetype(std::numeric_limits<std::uint32_t>::max()))
        return false;
    const char* p = text.data();
    const char* const end = p + text.size();

    skipSpace(p, end);
    if (p == end || (*p != '{' && *p != '['))
        return false;

    // The last key read in each open object, to tell whether its keys rise.
    std::vector<std::uint32_t> lastKeys;
    // True where the next token has to be a key: after an opening brace that is not closed at
    // once, and after a comma in an object. This is why a comma before a closing brace fails.
    bool expectKey = false;
    for (;;) {
        skipSpace(p, end);
        if (p == end)
            return false;

        if (expectKey) {
            Node key;
            // Keys with escapes are refused because lookups and ordering compare the raw bytes,
            // which match the key's real text only without escapes.
            if (*p != '"' || !parseString(p, end, key) || (key.flags & escaped))
                return false;
            const std::uint32_t keyIndex = std::uint32_t(m_nodes.size());
            key.number.keyPrefix = keyPrefix(std::string_view(m_text + key.first, key.second));
            m_nodes.push_back(key);
            // Taken only after the push_back, which may move the nodes and leave an earlier
            // reference dangling.
            Node& object = m_nodes[m_open.back()];
            std::uint32_t& last = lastKeys.back();
            // An index of 0 can mean that no key has been read, because node 0 is the outermost
            // container and never a key. An equal key also fails keyLess(), so a repeated
            // neighbour clears the flag and reaches the duplicate check when the object closes.
            if ((object.flags & keysSorted) && last != 0
                && !keyLess(m_nodes[last], rawText(last), m_nodes[keyIndex], rawText(keyIndex)))
                object.flags &= std::uint8_t(~keysSorted);
            last = keyIndex;
            skipSpace(p, end);
            if (p == end || *p != ':')
                return false;
            ++p;
            expectKey = false;
            continue;
        }

        // A value.
        const char c = *p;
        if (c == '{' || c == '[') {
            if (m_open.size() >= size_t(maximumDepth))
                return false;
            Node container;
            container.kind = c == '{' ? Kind::object : Kind::array;
            container.flags = c == '{' ? keysSorted : 0;
            m_open.push_back(std::uint32_t(m_nodes.size()));
            m_nodes.push_back(container);
            if (c == '{')
                lastKeys.push_back(0);
            ++p;
            skipSpace(p, end);
            // An empty container is finished here: `first` stays 0, `second` is the index after
            // its own node, and control falls through to the closing loop, where it counts as a
            // value of its parent.
            if (p != end && *p == (c == '{' ? '}' : ']')) {
                ++p;
                m_nodes[m_open.back()].second = std::uint32_t(m_nodes.size());
                m_open.pop_back();
                if (c == '{')
                    lastKeys.pop_back();
            } else {
                expectKey = c == '{';
                continue;
            }
        } else {
            Node value;
            if (c == '"') {
                if (!parseString(p, end, value))
                    return false;
            } else if (c == '-' || isDigit(c)) {
                if (!parseNumber(p, end, value))
                    return false;
            } else if (end - p >= 4 && std::string_view(p, 4) == "true") {
                value.kind = Kind::boolTrue;
                p += 4;
            } else if (end - p >= 5 && std::string_view(p, 5) == "false") {
                value.kind = Kind::boolFalse;
                p += 5;
            } else if (end - p >= 4 && std::string_view(p, 4) == "null") {
                value.kind = Kind::null;
                p += 4;
            } else {
                return false;
            }
            m_nodes.push_back(value);
        }

        // After a value: close the containers it ends.
        for (;;) {
            if (m_open.empty()) {
                skipSpace(p, end);
                return p == end;
            }
            Node& container = m_nodes[m_open.back()];
            // Counts the value just finished, be it a scalar or a container closed in the previous
            // turn. For [[1],2] the inner array ends with a count of 1 and the outer with 2.
            ++container.first;
            skipSpace(p, end);
            if (p == end)
                return false;
            const bool isObject = container.kind == Kind::object;
            if (*p == ',') {
                ++p;
                expectKey = isObject;
                break;
            }
            if (*p != (isObject ? '}' : ']'))
                return false;
            ++p;
            // Must be set before the key walk below, which uses it as its end; containers nested
            // inside already have theirs, so after() can jump over them.
            container.second = std::uint32_t(m_nodes.size());
            const std::uint32_t closed = m_open.back();
            m_open.pop_back();
            if (isObject) {
                lastKeys.pop_back();
                if (!(container.flags & keysSorted)) {
                    // Keys out of order: make sure none comes twice, a case
                    // QJsonDocument reads its own way.
                    std::vector<std::string_view> keys;
                    keys.reserve(container.first);
                    for (std::uint32_t i = closed + 1; i < container.second; i = after(i + 1))
                        keys.push_back(rawText(i));
                    // Sorting brings equal keys together for adjacent_find. Sorted objects skip
                    // this, since strictly rising keys cannot repeat.
                    std::sort(keys.begin(), keys.end());
                    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
                        return false;
                }
            }
        }
    }
}

QString Tape::text(std::uint32_t index) const
{
    const Node& n = m_nodes[index];
    const char* p = m_text + n.first;
    const qsizetype length = n.second;
    // Without escapes the bytes convert in one call; with no byte above 0x7F either, Latin-1 gives
    // the same text as UTF-8 and needs no decoding.
    if (!(n.flags & escaped))
        return n.flags & nonAscii ? QString::fromUtf8(p, length) : QString::fromLatin1(p, length);

    // Code units one by one, as QJsonDocument reads an escaped string: a
    // "\u" escape gives its unit as written, a lone surrogate included.
    QString result;
    // Enough for any string: no character takes more code units than written bytes, a four-byte
    // sequence giving two and a six-byte escape one.
    result.reserve(length);
    const char* const end = p + length;
    while (p != end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\') {
            const char e = p[1];
            p += 2;
            switch (e) {
            case 'b':
                result.append(QChar(u'\b'));
                break;
            case 'f':
                result.append(QChar(u'\f'));
                break;
            case 'n':
                result.append(QChar(u'\n'));
                break;
            case 'r':
                result.append(QChar(u'\r'));
                break;
            case 't':
                result.append(QChar(u'\t'));
                break;
            case 'u': {
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i)
                    unit = char16_t(unit << 4 | hexValue(p[i]));
                p += 4;
                result.append(QChar(unit));
                break;
            }
            default: // '"', '\\' and '/' stand for themselves
                result.append(QLatin1Char(e));
                break;
            }
        } else if (c >= 0x80) {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            const int size = utf8Length(u, reinterpret_cast<const unsigned char*>(end));
            const char32_t codePoint = utf8CodePoint(u, size);
            if (QChar::requiresSurrogates(codePoint)) {
                result.append(QChar(QChar::highSurrogate(codePoint)));
                result.append(QChar(QChar::lowSurrogate(codePoint)));
            } else {
                result.append(QChar(char16_t(codePoint)));
            }
            p += size;
        } else {
            result.append(QLatin1Char(char(c)));
            ++p;
        }
    }
    return result;
}

} // namespace json
