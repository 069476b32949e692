// A request body within its bound, in both dialects: the oldest turns of a
// thread are left out whole, to the byte, and a newest turn that is too
// large on its own is refused.

#include "assistant/ProviderTestSupport.h"

#include "assistant/engine/AIRequestFit.h"
#include "assistant/engine/ClaudeClient.h"
#include "assistant/engine/OpenAIClient.h"

#include <QJsonArray>

namespace {

// Three turns; the first two call a tool and have its result.
AICompletionRequest threeTurns()
{
    AICompletionRequest request = richRequest();
    // The items are copied because the insert below reads from this vector while request.items
    // grows. Inserting a vector's own range into itself is not allowed.
    const std::vector<AIConversationItem> turn = request.items;
    request.items.push_back(AIConversationItem::user(QStringLiteral("And a second")));
    // The first item is the user's line, which the new text above replaces, so the rest of the
    // turn is copied from the second item on. The last turn is only a user's line, with no reply
    // yet.
    request.items.insert(request.items.end(), turn.begin() + 1, turn.end());
    request.items.push_back(AIConversationItem::user(QStringLiteral("Thanks")));
    return request;
}

// One row per client lets the same test run on both: `whole` builds the body without a bound, as
// the reference, and `bounded` is the function under test.
struct Dialect {
    const char* name;
    QJsonObject (*whole)(const AICompletionRequest&, const QString&);
    AIOutcome<AIRequestFit::Body> (*bounded)(const AICompletionRequest&, const QString&, qint64);
    // The messages before the conversation's.
    qsizetype leading;
};

const Dialect dialects[] = {
    {"Claude", &ClaudeClient::requestBody, &ClaudeClient::boundedRequestBody, 0},
    {"OpenAI", &OpenAIClient::requestBody, &OpenAIClient::boundedRequestBody, 1},
};

} // namespace

TEST(AIRequestFitTest, TheOldestTurnsAreLeftOutWholeToKeepWithinTheBound)
{
    const AICompletionRequest request = threeTurns();
    const QString model = QStringLiteral("model-x");
    for (const Dialect& dialect : dialects) {
        SCOPED_TRACE(dialect.name);
        const QJsonObject whole = dialect.whole(request, model);
        const QJsonArray all = whole.value(QStringLiteral("messages")).toArray();
        // The whole body, but for the messages before the turn that begins with `userText`.
        const auto from = [&](const QString& userText) {
            QJsonObject body = whole;
            QJsonArray messages;
            bool kept = false;
            for (qsizetype i = 0; i < all.size(); ++i) {
                // Once the wanted user's line is met, `kept` stays true for the rest of the array.
                // A message whose content is not a plain string does not compare equal and cannot
                // start the copy.
                kept = kept || all[i].toObject().value(QStringLiteral("content")) == QJsonValue(userText);
                if (kept || i < dialect.leading)
                    messages.append(all[i]);
            }
            body.insert(QStringLiteral("messages"), messages);
            return body;
        };
        const QJsonObject fromSecond = from(QStringLiteral("And a second"));
        const QJsonObject fromThird = from(QStringLiteral("Thanks"));
        const qint64 wholeBytes = AIRequestFit::compactBytes(whole);
        const qint64 secondBytes = AIRequestFit::compactBytes(fromSecond);
        const qint64 thirdBytes = AIRequestFit::compactBytes(fromThird);
        // The table below needs three different sizes. If two were equal, "one byte less" would no
        // longer mean one more turn left out.
        ASSERT_LT(thirdBytes, secondBytes);
        ASSERT_LT(secondBytes, wholeBytes);

        // A body of exactly the bound still fits, and one byte less costs a whole turn: wholeBytes
        // leaves out none, wholeBytes - 1 leaves out one and secondBytes - 1 leaves out two.
        const struct {
            qint64 maxBytes;
            QJsonObject body;
            int leftOut;
        } cases[] = {
            {AIRequestFit::maxBodyBytes, whole, 0}, {wholeBytes, whole, 0},          {wholeBytes - 1, fromSecond, 1},
            {secondBytes, fromSecond, 1},           {secondBytes - 1, fromThird, 2}, {thirdBytes, fromThird, 2},
        };
        for (const auto& c : cases) {
            const AIOutcome<AIRequestFit::Body> fitted = dialect.bounded(request, model, c.maxBytes);
            ASSERT_TRUE(fitted.ok()) << c.maxBytes;
            EXPECT_EQ(fitted.value().body, c.body) << c.maxBytes;
            EXPECT_EQ(fitted.value().turnsLeftOut, c.leftOut) << c.maxBytes;
            EXPECT_LE(AIRequestFit::compactBytes(fitted.value().body), c.maxBytes);
        }

        // Only the newest turn is left at this size and it may not be dropped, so one byte less
        // has to give an error and not an empty conversation.
        const AIOutcome<AIRequestFit::Body> tooLarge = dialect.bounded(request, model, thirdBytes - 1);
        ASSERT_FALSE(tooLarge.ok());
        EXPECT_EQ(tooLarge.error().kind(), AIProviderError::Kind::requestTooLarge);
        EXPECT_EQ(AIProviderError::requestTooLarge(AIRequestFit::maxBodyBytes).description(),
                  QStringLiteral("This request is too large to send: on its own it comes to more than 4 MiB."));
    }
}
