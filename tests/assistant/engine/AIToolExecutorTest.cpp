// The tool executor's frame: decoding a call's arguments, the lenient
// readers, the frame-rate and colour readers, and what a failing tool leaves
// behind.

#include "assistant/AssistantFixtures.h"

#include "assistant/engine/AIToolExecutor.h"

#include <QJsonArray>

#include <cmath>

using namespace AIToolExecutor;

namespace {

QJsonObject one(const char* key, const QJsonValue& value)
{
    return QJsonObject{{QLatin1String(key), value}};
}

// The message of the ToolError `read` throws, or "" when it throws none.
template <class F>
QString failureOf(F&& read)
{
    try {
        read();
    } catch (const ToolError& error) {
        return error.description();
    }
    return QString();
}

const QString someID = QStringLiteral("6f1c2a4e-0000-4000-8000-000000000001");

} // namespace

TEST(AIToolExecutorTest, ArgumentsMustBeAJsonObject)
{
    ToolBench bench;
    const QString reader = [] {
        QJsonParseError error;
        QJsonDocument::fromJson("{\"a\":", &error);
        return error.errorString();
    }();
    struct Case {
        QString arguments;
        QString content;
    } cases[] = {
        {QStringLiteral("{}"), QStringLiteral("Unknown tool 'paint'.")},
        {QStringLiteral("[]"), QStringLiteral("Invalid tool arguments JSON.")},
        {QStringLiteral("[{\"a\":1}]"), QStringLiteral("Invalid tool arguments JSON.")},
        {QStringLiteral("{\"a\":"), reader},
    };
    for (const Case& c : cases) {
        const AIToolResult result = bench.run(QStringLiteral("paint"), c.arguments);
        EXPECT_TRUE(result.isError) << c.arguments.toStdString();
        EXPECT_EQ(result.content, c.content) << c.arguments.toStdString();
        EXPECT_EQ(result.toolCallID, QStringLiteral("call-1"));
    }
    // The reader refuses empty text and bare values with descriptions of its own.
    for (const QString& refused :
         {QString(), QStringLiteral("5"), QStringLiteral("\"text\""), QStringLiteral("nope")}) {
        const AIToolResult result = bench.run(QStringLiteral("paint"), refused);
        EXPECT_TRUE(result.isError) << refused.toStdString();
        EXPECT_FALSE(result.content.isEmpty());
        EXPECT_NE(result.content, QStringLiteral("Unknown tool 'paint'."));
    }
}

TEST(AIToolExecutorTest, ToolNamesMatchExactly)
{
    ToolBench bench;
    const QMProject before = bench.document.project();
    const AIToolResult result = bench.run(QStringLiteral("Add_Text_Layer"), QStringLiteral("{}"));
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.content, QStringLiteral("Unknown tool 'Add_Text_Layer'."));
    EXPECT_EQ(bench.document.project(), before);
}

TEST(AIToolExecutorTest, NumbersAreReadLenientlyAndFinite)
{
    struct Case {
        QJsonValue value;
        std::optional<double> read;
    } cases[] = {
        {48, 48.0},
        {-2.5, -2.5},
        {true, 1.0},
        {false, 0.0},
        {QStringLiteral("48"), 48.0},
        {QStringLiteral("-1.5e2"), -150.0},
        {QStringLiteral("+7"), 7.0},
        {QStringLiteral("0x1p3"), 8.0},
        {QStringLiteral(" 48"), std::nullopt},
        {QStringLiteral("48 "), std::nullopt},
        {QStringLiteral("4,5"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("twelve"), std::nullopt},
        // Not finite: as if the key were missing.
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("nan"), std::nullopt},
        {QStringLiteral("1e400"), std::nullopt},
        {QJsonValue::Null, std::nullopt},
        {QJsonArray{1}, std::nullopt},
        {QJsonObject{{QStringLiteral("x"), 1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const Args args(one("k", c.value));
        EXPECT_EQ(args.number(QStringLiteral("k")), c.read) << QJsonDocument(args.object()).toJson().toStdString();
    }
    EXPECT_EQ(Args().number(QStringLiteral("k")), std::nullopt);
}

TEST(AIToolExecutorTest, FlagsAndTextsAreReadAsTheReadersSay)
{
    struct FlagCase {
        QJsonValue value;
        std::optional<bool> read;
    } flags[] = {
        {true, true},
        {false, false},
        {0, false},
        {2, true},
        {-0.5, true},
        {QStringLiteral("TRUE"), true},
        {QStringLiteral("Yes"), true},
        {QStringLiteral("on"), true},
        {QStringLiteral("1"), true},
        {QStringLiteral(" yes"), false},
        {QStringLiteral("no"), false},
        {QStringLiteral(""), false},
        {QJsonValue::Null, std::nullopt},
        {QJsonArray{}, std::nullopt},
        {QJsonObject{}, std::nullopt},
    };
    for (const FlagCase& c : flags)
        EXPECT_EQ(Args(one("k", c.value)).flag(QStringLiteral("k")), c.read)
            << c.value.toVariant().toString().toStdString();

    EXPECT_EQ(Args(one("k", 48)).string(QStringLiteral("k")), std::nullopt);
    EXPECT_EQ(Args(one("k", QString())).string(QStringLiteral("k")), QString());
    EXPECT_EQ(Args(one("k", QStringLiteral("  "))).requireString(QStringLiteral("k")), QStringLiteral("  "));
    EXPECT_EQ(Args(one("k", QJsonObject{})).object(QStringLiteral("k")), QJsonObject{});
    EXPECT_EQ(Args(one("k", QJsonArray{})).object(QStringLiteral("k")), std::nullopt);
}

TEST(AIToolExecutorTest, RequiredReadersFailNamingTheKey)
{
    const QString missing = QStringLiteral("Missing string 'layer_id'.");
    const QString invalid = QStringLiteral("Invalid UUID for 'layer_id'.");
    struct Case {
        QJsonObject arguments;
        QString failure;
    } cases[] = {
        {QJsonObject{}, missing},
        {one("layer_id", QJsonValue::Null), missing},
        {one("layer_id", QString()), missing},
        {one("layer_id", 5), missing},
        {one("layer_id", QStringLiteral(" ") + someID + QStringLiteral(" ")), invalid},
        {one("layer_id", QStringLiteral("{") + someID + QStringLiteral("}")), invalid},
        {one("layer_id", QStringLiteral("not an identifier")), invalid},
        {one("layer_id", someID), QString()},
        {one("layer_id", someID.toUpper()), QString()},
    };
    for (const Case& c : cases) {
        const Args args(c.arguments);
        EXPECT_EQ(failureOf([&] { args.uuid(QStringLiteral("layer_id")); }), c.failure)
            << QJsonDocument(c.arguments).toJson().toStdString();
    }
    EXPECT_EQ(Args(one("layer_id", someID)).uuid(QStringLiteral("layer_id")), QUuid::fromString(someID));
}

TEST(AIToolExecutorTest, IdentifierListsFailWhole)
{
    const QString other = QStringLiteral("6F1C2A4E-0000-4000-8000-000000000002");
    struct Case {
        QJsonValue value;
        QString failure;
        std::vector<QUuid> ids;
    } cases[] = {
        {someID, QStringLiteral("Missing array 'layer_ids'."), {}},
        {QJsonValue::Null, QStringLiteral("Missing array 'layer_ids'."), {}},
        {QJsonArray{}, QString(), {}},
        {QJsonArray{someID, other, someID},
         QString(),
         {QUuid::fromString(someID), QUuid::fromString(other), QUuid::fromString(someID)}},
        {QJsonArray{someID, QStringLiteral("bad")}, QStringLiteral("Invalid UUID in 'layer_ids'."), {}},
        {QJsonArray{someID, 5}, QStringLiteral("Invalid UUID in 'layer_ids'."), {}},
    };
    for (const Case& c : cases) {
        const Args args(one("layer_ids", c.value));
        std::vector<QUuid> read;
        EXPECT_EQ(failureOf([&] { read = args.uuidArray(QStringLiteral("layer_ids")); }), c.failure);
        EXPECT_EQ(read, c.ids);
    }
}

TEST(AIToolExecutorTest, SecondsBecomeTimesOnlyWithinTheTimeRange)
{
    EXPECT_EQ(Args(one("t", 1.5)).seconds(QStringLiteral("t")), QMTime(900000, 600000));
    EXPECT_EQ(Args(one("t", -1e9)).seconds(QStringLiteral("t")), QMTime::fromSeconds(-1e9));
    EXPECT_EQ(Args().seconds(QStringLiteral("t")), std::nullopt);
    // Beyond the 64-bit range, and beyond what a project file may hold.
    for (const double far : {1.6e13, -1.6e13, 1e300, 1e9 + 1, -1e13})
        EXPECT_EQ(failureOf([&] { Args(one("t", far)).seconds(QStringLiteral("t")); }),
                  QStringLiteral("Invalid number for 't'."));
}

TEST(AIToolExecutorTest, FrameRatesAreReadFromLabelsAndNumbers)
{
    struct Case {
        std::optional<QString> text;
        std::optional<FrameRate> rate;
    } cases[] = {
        {QStringLiteral(" 30 "), FrameRate::fps30},
        {QStringLiteral("29,97"), FrameRate::fps29_97},
        {QStringLiteral("23.98"), FrameRate::fps23_976},
        {QStringLiteral("59.94"), FrameRate::fps59_94},
        {QStringLiteral("50"), FrameRate::fps50},
        {QStringLiteral("48"), FrameRate(48000, 1000)},
        {QStringLiteral("12.5"), FrameRate(12500, 1000)},
        {QStringLiteral(" 48 "), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("-24"), std::nullopt},
        {QStringLiteral("fast"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("0.0001"), std::nullopt},
        {QStringLiteral("1e12"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFrameRate(c.text), c.rate) << c.text.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(AIToolExecutorTest, ColoursAreReadAsGiven)
{
    struct Case {
        QJsonObject object;
        std::optional<QMColor> color;
    } cases[] = {
        {{{QStringLiteral("r"), 1}, {QStringLiteral("g"), 0.5}, {QStringLiteral("b"), 0}}, QMColor(1, 0.5, 0, 1)},
        {{{QStringLiteral("r"), QStringLiteral("0.25")},
          {QStringLiteral("g"), true},
          {QStringLiteral("b"), QStringLiteral("1e-1")},
          {QStringLiteral("a"), 0.5}},
         QMColor(0.25, 1, 0.1, 0.5)},
        {{{QStringLiteral("r"), 2}, {QStringLiteral("g"), -1}, {QStringLiteral("b"), 0}}, QMColor(2, -1, 0, 1)},
        {{{QStringLiteral("r"), 1}, {QStringLiteral("g"), 1}}, std::nullopt},
        {{{QStringLiteral("r"), 1}, {QStringLiteral("g"), 1}, {QStringLiteral("b"), QStringLiteral("blue")}},
         std::nullopt},
        {{{QStringLiteral("r"), 1}, {QStringLiteral("g"), 1}, {QStringLiteral("b"), QStringLiteral("nan")}},
         std::nullopt},
        {{{QStringLiteral("r"), 1},
          {QStringLiteral("g"), 1},
          {QStringLiteral("b"), 1},
          {QStringLiteral("a"), QStringLiteral("opaque")}},
         QMColor(1, 1, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseColor(c.object), c.color) << QJsonDocument(c.object).toJson().toStdString();
}

TEST(AIToolExecutorTest, AFailingEditKeepsWhatItChanged)
{
    ToolBench bench;
    const qint64 revision = bench.document.revision();
    const QString failure = failureOf([&] {
        mutateThrowing(bench.document, [](QMProject& project) {
            project.name = QStringLiteral("Changed");
            throw ToolError::message(QStringLiteral("Stopped half-way."));
        });
    });
    EXPECT_EQ(failure, QStringLiteral("Stopped half-way."));
    EXPECT_EQ(bench.document.project().name, QStringLiteral("Changed"));
    EXPECT_EQ(bench.document.revision(), revision + 1);
    // A live step: no undo step of its own.
    EXPECT_FALSE(bench.undo.canUndo());
}
