#pragma once

// JSON text parsed into one flat list of nodes that point back into the
// text: nothing is copied and nothing is allocated per value, so a stored
// file is read many times faster than through QJsonDocument's tree.
//
// The reader takes a strict part of what QJsonDocument takes, and gives the
// same values for it: numbers with the same double (a whole number in the
// 64-bit range is kept as that integer), strings with the same text. What it
// does not take it leaves to QJsonDocument, which then reads or refuses the
// text with its own words: any text parse() returns false for.

#include <QByteArrayView>
#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace json {

class Tape {
public:
    enum class Kind : std::uint8_t { null, boolFalse, boolTrue, integer, real, string, array, object };

    struct Node {
        Kind kind = Kind::null;
        std::uint8_t flags = 0;
        // A string: where its text begins (after the quote). A container:
        // how many elements or members it has.
        std::uint32_t first = 0;
        // A string: the byte length of its text as written (escapes
        // included). A container: the index just past its last node.
        std::uint32_t second = 0;
        union {
            std::int64_t integer;
            double real = 0;
            // A key: its first eight bytes, the first in the highest byte
            // and zeros after a shorter key, so that keys compare as numbers.
            std::uint64_t keyPrefix;
        } number;
    };

    // A key's first eight bytes as Node::number.keyPrefix holds them.
    static std::uint64_t keyPrefix(std::string_view key)
    {
        std::uint64_t prefix = 0;
        const size_t n = key.size() < 8 ? key.size() : 8;
        for (size_t i = 0; i < n; ++i)
            prefix |= std::uint64_t(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
        return prefix;
    }

    // Node flags.
    static constexpr std::uint8_t nonAscii = 1;   // a string holding bytes of 0x80 and above
    static constexpr std::uint8_t escaped = 2;    // a string holding escapes
    static constexpr std::uint8_t keysSorted = 4; // an object whose keys rise strictly, byte by byte

    // The deepest nesting of arrays and objects that is read, as in QJsonDocument.
    static constexpr int maximumDepth = 1024;

    // Parses `text`, which must outlive the tape (its strings point into it).
    // False when the text is not JSON, or is JSON this reader leaves to
    // QJsonDocument: another top-level value than an object or an array, a
    // byte order mark, a number such as ".5" or "1." or one out of the
    // double's normal range, an escape other than JSON's own, a key with an
    // escape, or an object with the same key twice.
    bool parse(QByteArrayView text);

    const Node& node(std::uint32_t index) const { return m_nodes[index]; }
    // The index just past the node at `index` and everything inside it.
    std::uint32_t after(std::uint32_t index) const
    {
        const Node& n = m_nodes[index];
        return n.kind == Kind::array || n.kind == Kind::object ? n.second : index + 1;
    }

    // The text of a string node as written, between its quotes.
    std::string_view rawText(std::uint32_t index) const
    {
        const Node& n = m_nodes[index];
        return {m_text + n.first, n.second};
    }
    // The text of a string node with its escapes read.
    QString text(std::uint32_t index) const;

private:
    bool parseString(const char*& p, const char* end, Node& node) const;
    bool parseNumber(const char*& p, const char* end, Node& node) const;

    const char* m_text = nullptr;
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_open; // containers being read, outermost first
};

} // namespace json
