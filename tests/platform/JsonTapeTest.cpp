/*
 * Holds json::Tape against QJsonDocument, which serves as the reference parser. The tape may leave
 * a text it does not handle, but whatever it takes must give the same tree as QJsonDocument. The
 * first test runs a table of texts through both and compares the trees with sameJson. The second
 * reads one parsed tape through json::Value, Object and Array, checking lookups, iteration and
 * member order. In both, the root is the value at index 0 of the tape.
 */
#include "platform/json/JsonTape.h"
#include "platform/json/JsonValue.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// QJsonDocument's root, or an undefined value when it refuses the text.
json::Value treeOf(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // An undefined value marks refusal. It cannot be confused with a parsed null, since the roots
    // accepted below are arrays and objects.
    if (error.error != QJsonParseError::NoError)
        return json::Value();
    return document.isArray() ? json::Value(document.array()) : json::Value(document.object());
}

// What parse() should return: true for `takes`, false for `leaves`. `leaves` covers both malformed
// text and text that QJsonDocument would read. This is a separate type from json::Tape, which is
// why the latter is written with its namespace.
enum class Tape { takes, leaves };

TEST(JsonTape, ReadsWhatItTakesAsQJsonDocumentDoesAndLeavesTheRest)
{
    // Raw literals keep their backslashes for the JSON parser, while \x in ordinary literals puts
    // the bytes themselves into the text. Some rows sit right on a limit: 9007199254740993 is 2^53
    // + 1, which a double cannot hold, and the depth limit of 1024 counts objects too, so one
    // object around 1024 arrays is already too deep. In the row of non-ASCII keys, U+E000 sorts
    // before U+1F600 by UTF-8 bytes but after it by UTF-16 units, as the pair starts with D83D.
    const struct {
        const char* name;
        QByteArray text;
        Tape expected;
    } cases[] = {
        // Taken: the same tree as QJsonDocument's.
        {"empty object", "{}", Tape::takes},
        {"empty array", "[]", Tape::takes},
        {"spaces everywhere", " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } }\n", Tape::takes},
        {"keys out of order", R"({"b":1,"a":2,"c":{"z":true,"y":false}})", Tape::takes},
        {"literals", "[true,false,null]", Tape::takes},
        {"integers", "[0,-0,1,-1,9007199254740993,9223372036854775807,-9223372036854775808]", Tape::takes},
        {"past the 64-bit range", "[9223372036854775808,-9223372036854775809,123456789012345678901234567890]",
         Tape::takes},
        {"fractions and exponents", "[0.1,-0.5,1.5e3,2E-2,1e+2,-0.0,-0e5,1.000,9007199254740993.0,1e308]",
         Tape::takes},
        {"digits past a double's", "[3.14159265358979323846264338327950288,0.30000000000000004441]", Tape::takes},
        {"escapes", R"(["\"\\\/\b\f\n\r\t","\u0041\u00e9\u20ac","a\u0000b"])", Tape::takes},
        {"a surrogate pair", R"(["\ud83d\ude00","\uD83D\uDE00x"])", Tape::takes},
        {"lone and reversed surrogates", R"(["\ud800","\udc00\ud800"])", Tape::takes},
        {"UTF-8 of every length", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\",\"\xef\xbf\xbe\"]", Tape::takes},
        {"UTF-8 beside an escape", "[\"\xc3\xa9\\n\xf0\x9f\x98\x80\"]", Tape::takes},
        {"a byte order mark inside a string", "[\"\xef\xbb\xbfx\",\"\xef\xbb\xbf\\t\"]", Tape::takes},
        {"raw control characters", "[\"a\x01\x1f\"]", Tape::takes},
        {"non-ASCII keys", "{\"\xc3\xa9\":1,\"e\":2,\"\xee\x80\x80\":3,\"\xf0\x9f\x98\x80\":4}", Tape::takes},
        {"a long key", R"({"averyveryverylongkey":1,"averyveryverylongkex":2})", Tape::takes},
        {"nested 1024 deep", QByteArray(1024, '[') + QByteArray(1024, ']'), Tape::takes},

        // Refused by both.
        {"empty text", "", Tape::leaves},
        {"a bare number", "1", Tape::leaves},
        {"a bare string", "\"a\"", Tape::leaves},
        {"truncated object", R"({"a":1)", Tape::leaves},
        {"truncated string", R"(["abc)", Tape::leaves},
        {"truncated escape", R"(["\u00)", Tape::leaves},
        {"trailing comma in array", "[1,]", Tape::leaves},
        {"trailing comma in object", R"({"a":1,})", Tape::leaves},
        {"missing colon", R"({"a" 1})", Tape::leaves},
        {"missing comma", "[1 2]", Tape::leaves},
        {"key not a string", "{1:2}", Tape::leaves},
        {"garbage after", "[1]x", Tape::leaves},
        {"two roots", "[1][2]", Tape::leaves},
        {"leading zero", "[01]", Tape::leaves},
        {"plus sign", "[+1]", Tape::leaves},
        {"bare minus", "[-]", Tape::leaves},
        {"exponent without digits", "[1e]", Tape::leaves},
        {"hexadecimal", "[0x10]", Tape::leaves},
        {"overflow", "[1e400]", Tape::leaves},
        {"underflow", "[1e-400]", Tape::leaves},
        {"not a literal", "[nul]", Tape::leaves},
        {"literal run on", "[truex]", Tape::leaves},
        {"bad hex escape", R"(["\u12G4"])", Tape::leaves},
        {"invalid UTF-8", "[\"\xff\"]", Tape::leaves},
        {"overlong UTF-8", "[\"\xc0\x80\"]", Tape::leaves},
        {"UTF-8 surrogate", "[\"\xed\xa0\x80\"]", Tape::leaves},
        {"past U+10FFFF", "[\"\xf4\x90\x80\x80\"]", Tape::leaves},
        {"cut UTF-8", "[\"\xe2\x82\"]", Tape::leaves},
        {"form feed as space", "[\f1]", Tape::leaves},
        {"nested 1025 deep", QByteArray(1025, '[') + QByteArray(1025, ']'), Tape::leaves},
        {"an object 1025 deep", "{\"a\":" + QByteArray(1024, '[') + QByteArray(1024, ']') + "}", Tape::leaves},

        // Taken by QJsonDocument only, which reads them its own way.
        {"a byte order mark", "\xef\xbb\xbf[1]", Tape::leaves},
        {"a number from its point", "[.5,-.5]", Tape::leaves},
        {"a number ending in its point", "[1.]", Tape::leaves},
        {"an unknown escape", R"(["\x\'"])", Tape::leaves},
        {"an escaped key", R"({"\u0061":1})", Tape::leaves},
        {"a key twice", R"({"a":1,"a":2})", Tape::leaves},
        {"a key twice, apart", R"({"b":1,"a":2,"b":3})", Tape::leaves},
        {"below the normal range", "[4.9e-324]", Tape::leaves},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json::Tape tape;
        // The view does not own its bytes; they belong to `cases`, which outlives the tape and the
        // values read from it.
        const bool taken = tape.parse(QByteArrayView(c.text));
        EXPECT_EQ(taken, c.expected == Tape::takes);
        const json::Value tree = treeOf(c.text);
        // The trees are compared only for a text the tape took. One that it left has no tape to
        // read, whatever QJsonDocument made of it.
        if (taken) {
            // An ASSERT leaves the whole test, so the rows after a failure here are not run; the
            // EXPECTs let the loop go on.
            ASSERT_FALSE(tree.isUndefined()) << "QJsonDocument refuses what the tape takes";
            EXPECT_TRUE(json::sameJson(json::Value(tape, 0), tree));
        }
    }
}

TEST(JsonTape, LooksUpKeysAndWalksArraysInPlace)
{
    // Kept in a named variable, declared before the tape, so that the viewed bytes stay in place
    // for all the lookups below.
    const QByteArray text =
        R"({"zeta":[1,{"k":"v"},[2,3],"s"],"alpha":{"x":1.5,"y":-2},"averyveryverylongkey":true,"e":null})";
    json::Tape tape;
    ASSERT_TRUE(tape.parse(QByteArrayView(text)));
    const json::Object root = json::Value(tape, 0).toObject();
    EXPECT_EQ(root.size(), 4);
    EXPECT_TRUE(root.value(QLatin1String("averyveryverylongkey")).toBool());
    // Differs from the stored key in its last letter only, so a lookup that compared just the
    // length or a prefix would wrongly find it.
    EXPECT_TRUE(root.value(QLatin1String("averyveryverylongkez")).isUndefined());
    // A member that is present with the value null must stay distinguishable from a missing one,
    // which reads as undefined.
    EXPECT_TRUE(root.value(QLatin1String("e")).isNull());
    EXPECT_TRUE(root.value(QLatin1String("missing")).isUndefined());
    // Looks up one level further down, and with a QString key where the other lookups use Latin-1
    // ones.
    EXPECT_EQ(root.value(QLatin1String("alpha")).toObject().value(QStringLiteral("y")).toInteger(), -2);

    std::vector<QString> kinds;
    // Reduces each element to a short text that proves its type and contents were reached: a
    // number to "n", an object to its member `k`, an array to its size, a string to itself. [2,3]
    // thus gives "2", and the walk must step over the nested values to arrive at "s".
    for (const json::Value element : root.value(QLatin1String("zeta")).toArray())
        kinds.push_back(element.isDouble()   ? QStringLiteral("n")
                        : element.isObject() ? element.toObject().value(QLatin1String("k")).toString()
                        : element.isArray()  ? QString::number(element.toArray().size())
                                             : element.toString());
    EXPECT_EQ(kinds, (std::vector<QString>{QStringLiteral("n"), QStringLiteral("v"), QStringLiteral("2"),
                                           QStringLiteral("s")}));

    // Members come in key order, as QJsonObject gives them.
    std::vector<QString> keys;
    for (const auto& member : root.members())
        keys.push_back(member.first);
    // The text has `zeta` first and `alpha` second, so the order expected here cannot come from
    // the order of writing.
    EXPECT_EQ(keys, (std::vector<QString>{QStringLiteral("alpha"), QStringLiteral("averyveryverylongkey"),
                                          QStringLiteral("e"), QStringLiteral("zeta")}));
    EXPECT_TRUE(json::sameJson(json::Value(tape, 0), treeOf(text)));
}

} // namespace
