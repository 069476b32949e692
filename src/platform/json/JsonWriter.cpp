/*
 * Appends JSON text piece by piece to the one string a JsonStream holds. A whole tree goes from
 * JsonStream::value to a JsonTreeWriter made for that call, which recurses through arrays and
 * objects and hands each leaf back to the stream; ObjectWriter adds keys to the same string
 * without a tree. Keys and texts alike end in escapeInto. A number that is not finite throws from
 * JsonStream::number, and each enclosing level of the tree walk rethrows the error with its own
 * key or index in front. Text appended before a throw stays in the stream, which then holds
 * incomplete JSON.
 */
#include "platform/json/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <deque>
#include <vector>

JsonWriteError::JsonWriteError(double offendingValue, QStringList codingPath)
    : m_value(offendingValue), m_codingPath(std::move(codingPath))
{
    // The message is built here, after both fields it reads are set, so that what() can be
    // noexcept and return a pointer that lives as long as the error.
    m_what = description().toStdString();
}

JsonWriteError JsonWriteError::prefixed(const QString& component) const
{
    // A new error is built rather than the path changed in place, because the message is fixed at
    // construction. An error with path "1" prefixed with "sizes" reads "sizes.1".
    QStringList path = m_codingPath;
    path.prepend(component);
    return JsonWriteError(m_value, path);
}

QString JsonWriteError::description() const
{
    // Expects NaN or an infinity: past the NaN test only the sign is looked at.
    QString number = QStringLiteral("NaN");
    if (!std::isnan(m_value))
        number = m_value > 0 ? QStringLiteral("infinity") : QStringLiteral("-infinity");
    if (m_codingPath.isEmpty())
        return QStringLiteral("The number %1 cannot be written as JSON.").arg(number);
    // Both arguments go in with one arg() call, so a key that itself contains "%1" is not taken
    // for a place marker.
    return QStringLiteral("The number %1 at %2 cannot be written as JSON.")
        .arg(number, m_codingPath.join(QLatin1Char('.')));
}

const char* JsonWriteError::what() const noexcept
{
    return m_what.c_str();
}

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
// Doubles up to this magnitude hold every integer exactly.
constexpr qint64 exactInteger = qint64(1) << 53;

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// UTF-16 code units ordered as the code points they encode: surrogates
// (U+10000 and up) move above the rest of the basic plane.
char16_t codePointRank(char16_t c)
{
    // The three ranges swap places without overlapping: E000–FFFF drops to D800–F7FF, and
    // surrogates D800–DFFF rise to F800–FFFF. U+FF5E ranks F75E and the lead unit D83D of U+1F600
    // ranks F83D, so the emoji sorts later, as its code point demands.
    if (c >= 0xE000)
        return char16_t(c - 0x800);
    if (c >= 0xD800)
        return char16_t(c + 0x2000);
    return c;
}

bool codePointLess(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.utf16());
    for (qsizetype i = 0; i < common; ++i) {
        if (pa[i] != pb[i])
            return codePointRank(pa[i]) < codePointRank(pb[i]);
    }
    // With no difference in the shared part the shorter key comes first, so "ab" precedes "abc".
    return a.size() < b.size();
}

void escapeInto(std::string& out, const char16_t* p, qsizetype n);

} // namespace

// The tree walk behind JsonStream::value.
class JsonTreeWriter {
public:
    explicit JsonTreeWriter(JsonStream& stream) : m_stream(stream) {}

    // A QJsonValue, or a reference into an object or array (which spares
    // making a QJsonValue of every member).
    template <class Value>
    void value(const Value& v)
    {
        switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            m_stream.null();
            break;
        case QJsonValue::Bool:
            m_stream.boolean(v.toBool());
            break;
        case QJsonValue::Double:
            number(v);
            break;
        case QJsonValue::String:
            m_stream.string(v.toString());
            break;
        case QJsonValue::Array:
            array(v.toArray());
            break;
        case QJsonValue::Object:
            object(v.toObject());
            break;
        }
    }

    void array(const QJsonArray& elements)
    {
        m_stream.put('[');
        qsizetype i = 0;
        for (auto it = elements.constBegin(); it != elements.constEnd(); ++it, ++i) {
            if (i > 0)
                m_stream.put(',');
            try {
                value(*it);
            } catch (const JsonWriteError& error) {
                throw error.prefixed(QString::number(i));
            }
        }
        m_stream.put(']');
    }

    void object(const QJsonObject& members)
    {
        // One key list per nesting level, reused from object to object.
        if (m_depth == m_keyLists.size())
            m_keyLists.emplace_back();
        // This reference is used throughout the loop below while nested objects may append further
        // lists.
        std::vector<Member>& order = m_keyLists[m_depth];
        order.clear();
        qsizetype index = 0;
        // The position is kept beside the key because sorting moves the entries, and the value is
        // later fetched by its place in `members`.
        for (auto it = members.constBegin(); it != members.constEnd(); ++it, ++index)
            order.push_back({it.key(), index});
        const auto less = [](const Member& a, const Member& b) { return codePointLess(a.key, b.key); };
        // The stored order is usually code-point order already; sort only when not.
        if (!std::is_sorted(order.begin(), order.end(), less))
            std::sort(order.begin(), order.end(), less);

        // Raised before any member is written, so that a nested object takes the next list instead
        // of clearing the one being walked here.
        ++m_depth;
        m_stream.put('{');
        const auto begin = members.constBegin();
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0)
                m_stream.put(',');
            m_stream.string(order[i].key);
            m_stream.put(':');
            try {
                value(*(begin + order[i].index));
            } catch (const JsonWriteError& error) {
                throw error.prefixed(order[i].key);
            }
        }
        m_stream.put('}');
        --m_depth;
    }

private:
    template <class Value>
    void number(const Value& v)
    {
        // toInteger() falls back to its argument unless the number is whole
        // and fits 64 bits; two different fallbacks tell that apart.
        const qint64 whole = v.toInteger(0);
        // For 1.5 the calls give 0 and 1, so it is not whole; for a stored 0 both give 0. A double
        // of 1e17 passes this test but not the next, and goes on to the floating-point form.
        if (whole == v.toInteger(1)) {
            // Small whole numbers print the same whether stored as integer or
            // double; beyond 2^53 only a stored integer is written in full.
            if ((whole >= -exactInteger && whole <= exactInteger) || v.toVariant().typeId() == QMetaType::LongLong) {
                m_stream.integer(whole);
                return;
            }
        }
        m_stream.number(v.toDouble());
    }

    struct Member {
        QString key;
        qsizetype index;
    };
    JsonStream& m_stream;
    // A deque, so that opening a deeper level keeps the outer lists in place.
    std::deque<std::vector<Member>> m_keyLists;
    // Number of objects now open. An exception leaves it raised, which does no harm because the
    // writer is dropped with the call that made it.
    size_t m_depth = 0;
};

JsonStream::JsonStream()
{
    m_out.reserve(4096);
}

void JsonStream::number(double d)
{
    if (!std::isfinite(d))
        throw JsonWriteError(d);
    // Whole values within 2^53 are exact in a double and print as integers
    // (negative zero included, as 0), as a tree holding them would.
    if (d >= -double(exactInteger) && d <= double(exactInteger) && d == std::trunc(d)) {
        // The range test has to come before this cast: converting a double outside the 64-bit
        // range is undefined.
        integer(qint64(d));
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    m_out.append(buffer, result.ptr);
}

void JsonStream::integer(qint64 i)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, i);
    m_out.append(buffer, result.ptr);
}

void JsonStream::string(const QString& text)
{
    escapeInto(m_out, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

void JsonStream::string(QLatin1String text)
{
    // Short texts, such as most keys, are widened on the stack without making a QString. The cast
    // through uchar keeps byte E9 as 00E9 where a signed char would give FFE9.
    char16_t wide[64];
    if (text.size() <= qsizetype(std::size(wide))) {
        for (qsizetype i = 0; i < text.size(); ++i)
            wide[i] = char16_t(uchar(text.data()[i]));
        escapeInto(m_out, wide, text.size());
    } else {
        string(QString(text));
    }
}

void JsonStream::value(const QJsonValue& v)
{
    JsonTreeWriter(*this).value(v);
}

void JsonStream::value(const QJsonObject& o)
{
    JsonTreeWriter(*this).object(o);
}

void JsonStream::value(const QJsonArray& a)
{
    JsonTreeWriter(*this).array(a);
}

void ObjectWriter::key(const char* k)
{
    // The comparison is strict, so a repeated key fails as well as one out of order.
    Q_ASSERT(!m_lastKey || std::strcmp(m_lastKey, k) < 0);
    if (m_lastKey)
        m_stream.put(',');
    // Only the pointer is kept, so the key's characters must stay alive until the next key is
    // compared; string literals do.
    m_lastKey = k;
    m_stream.string(QLatin1String(k));
    m_stream.put(':');
}

namespace {

void unicodeEscape(std::string& out, char16_t c)
{
    const char escape[6] = {'\\',
                            'u',
                            hexDigits[(c >> 12) & 0xF],
                            hexDigits[(c >> 8) & 0xF],
                            hexDigits[(c >> 4) & 0xF],
                            hexDigits[c & 0xF]};
    out.append(escape, sizeof escape);
}

void escapeInto(std::string& out, const char16_t* p, qsizetype n)
{
    out.push_back('"');
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '/':
                out.append("\\/");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20)
                    unicodeEscape(out, c);
                else
                    out.push_back(char(c));
            }
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(p[i + 1])) {
            // D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex, written as the bytes F0 9F 98 80.
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00);
            // The low half is already used; without this step it would be written again as a lone
            // surrogate.
            ++i;
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            // A lone surrogate has no UTF-8 form; the escape keeps the
            // text valid UTF-8 and reads back as the same code unit.
            unicodeEscape(out, c);
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    out.push_back('"');
}

} // namespace

namespace JsonWriter {

QByteArray write(const QJsonValue& value)
{
    JsonStream stream;
    stream.value(value);
    return stream.bytes();
}

} // namespace JsonWriter
