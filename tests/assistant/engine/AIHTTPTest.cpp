// The HTTP exchange under the dialects: addresses, the status check and its
// shortened body, the forgiving JSON reader, and replies that are hostile or
// never come, against a server of the test's own.

#include "assistant/ProviderTestSupport.h"

#include "assistant/engine/AIHTTP.h"

#include <QJsonArray>
#include <QThread>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// A GET of `path` on `server` with the given limits.
AICall get(FakeProviderServer& server, Answer<QByteArray>& answer, AIHTTP::Limits limits = AIHTTP::getLimits)
{
    // The handle goes back to the caller, who has to keep it in a variable until the answer is in:
    // dropping it cancels the request and the handler is never run.
    AICall call = AICall::pending();
    AIHTTP::getJSON(call, server.url(QStringLiteral("/v1/models")), {{"Authorization", "Bearer sk-test"}},
                    answer.handler(), limits);
    return call;
}

} // namespace

TEST(AIHTTPTest, PathsAreAppendedAsPathComponents)
{
    // The base's own path must survive. Resolving "models" against ".../v1" by the URL rules would
    // replace the last segment and lose "v1". A slash at the end of the base must not be doubled,
    // and slashes inside the path stay separators instead of being escaped.
    struct Case {
        const char* base;
        const char* path;
        const char* url;
    } cases[] = {
        {"https://api.example.com/v1", "models", "https://api.example.com/v1/models"},
        {"https://api.example.com/v1/", "chat/completions", "https://api.example.com/v1/chat/completions"},
        {"https://api.example.com", "v1/messages", "https://api.example.com/v1/messages"},
        {"http://127.0.0.1:8080/", "v1/models", "http://127.0.0.1:8080/v1/models"},
        {"http://localhost/proxy/openai/v1", "models", "http://localhost/proxy/openai/v1/models"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AIHTTP::appendingPath(QUrl(QLatin1String(c.base)), QLatin1String(c.path)).toString(),
                  QLatin1String(c.url));
}

TEST(AIHTTPTest, FailedBodiesAreCutAfterFourHundredCharactersAsAPersonCountsThem)
{
    const QString accented = QStringLiteral("e\u0301"); // one character, two code units
    // 401 accented letters are 802 code units and are cut to 400 letters, or 800 units, plus the
    // ellipsis. Exactly 400 letters stay whole, where a count of code units would have cut them
    // after 200. A body that is not valid UTF-8 gives an empty string, without its readable part.
    struct Case {
        QByteArray body;
        QString shown;
    } cases[] = {
        {QByteArray(1000, 'x'), QString(400, QLatin1Char('x')) + QChar(0x2026)},
        {QByteArray(400, 'x'), QString(400, QLatin1Char('x'))},
        {accented.repeated(401).toUtf8(), accented.repeated(400) + QChar(0x2026)},
        {accented.repeated(400).toUtf8(), accented.repeated(400)},
        {QByteArray("bad \xff\xfe bytes"), QString()},
        {QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AIHTTP::shortenedBody(c.body), c.shown) << c.body.left(20).toStdString();
}

TEST(AIHTTPTest, TheForgivingReaderGivesAnEmptyObjectForAnythingButObjectsAndArrays)
{
    // The expected values are wrapped in QJsonValue because the reader can hand back an array as
    // well as an object.
    EXPECT_EQ(AIHTTP::jsonObject(QString()), QJsonValue(QJsonObject()));
    EXPECT_EQ(AIHTTP::jsonObject(QStringLiteral("not json")), QJsonValue(QJsonObject()));
    // Valid JSON, yet a bare number is treated just like text that does not parse.
    EXPECT_EQ(AIHTTP::jsonObject(QStringLiteral("5")), QJsonValue(QJsonObject()));
    EXPECT_EQ(AIHTTP::jsonObject(QStringLiteral("[1,2]")), QJsonValue(QJsonArray{1, 2}));
    EXPECT_EQ(AIHTTP::jsonObject(QStringLiteral("{\"a\":1}")), QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}));
}

TEST(AIHTTPTest, StatusesBecomeBodiesOrErrors)
{
    // Qt's networking and event loop need a QCoreApplication, so this has to come before the
    // server and the request.
    ensureCoreApplication();
    // A 204 without a body is a success with an empty answer. A failure with an empty or
    // undecodable body still reports its status, with nothing after the colon, and a long body is
    // cut as shortenedBody cuts it.
    struct Case {
        FakeProviderServer::Reply reply;
        QString failure; // empty: the body comes back
    } cases[] = {
        {FakeProviderServer::Reply::json("{\"ok\":true}"), QString()},
        {FakeProviderServer::Reply::json(QByteArray(), 204), QString()},
        {FakeProviderServer::Reply::json("{\"error\":\"overloaded\"}", 529),
         QStringLiteral("API error (529): {\"error\":\"overloaded\"}")},
        {FakeProviderServer::Reply::json(QByteArray(), 500), QStringLiteral("API error (500): ")},
        {FakeProviderServer::Reply::json(QByteArray(1000, 'x'), 401),
         QStringLiteral("API error (401): ") + QString(400, QLatin1Char('x')) + QChar(0x2026)},
        {FakeProviderServer::Reply::json("\xff\xfe", 400), QStringLiteral("API error (400): ")},
    };
    // Each case has its own server, so the count of requests below belongs to that case alone.
    for (const Case& c : cases) {
        FakeProviderServer server;
        server.script(c.reply);
        Answer<QByteArray> answer;
        const AICall call = get(server, answer);
        // ASSERT, since the outcome may only be read once an answer has arrived.
        ASSERT_TRUE(answer.wait());
        if (c.failure.isEmpty()) {
            ASSERT_TRUE(answer.outcome().ok()) << answer.failure().toStdString();
            // On success the raw bytes come back as the server sent them, not a parsed value.
            EXPECT_EQ(answer.outcome().value(), c.reply.body);
        } else {
            EXPECT_EQ(answer.failure(), c.failure);
        }
        // Exactly one request, also for 500 and 529: a failed status is reported at once and not
        // tried again at this level.
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].method, "GET");
        EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer sk-test");
    }
}

TEST(AIHTTPTest, ARedirectIsAFailedStatusAndItsTargetHearsNothing)
{
    ensureCoreApplication();
    FakeProviderServer server;
    // A second server plays the redirect's target, so that a followed redirect would leave a trace
    // there.
    FakeProviderServer elsewhere;
    FakeProviderServer::Reply moved{
        302, "moved", {{"Location", elsewhere.url(QStringLiteral("/v1/models")).toEncoded()}}};
    server.script(moved);
    Answer<QByteArray> answer;
    const AICall call = get(server, answer);
    ASSERT_TRUE(answer.wait());
    // The 302 is handled like any other status that is not a success, its body included.
    EXPECT_EQ(answer.failure(), QStringLiteral("API error (302): moved"));
    // The answer arrives before a stray second request might, so the loop runs a little longer to
    // give one time to show.
    runEventLoop(100ms);
    // Connections are counted rather than requests, which would catch even one that was opened and
    // carried nothing.
    EXPECT_EQ(elsewhere.connections(), 0);
}

TEST(AIHTTPTest, HostileRepliesEndInErrors)
{
    ensureCoreApplication();
    {
        // No answer at all: the idle time-out ends the call.
        FakeProviderServer server;
        server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
        Answer<QByteArray> answer;
        // Only the idle limit is shortened. The wait below is far longer, so the test ends through
        // the call's own time-out.
        const AICall call = get(server, answer, AIHTTP::Limits{300ms});
        ASSERT_TRUE(answer.wait(10s));
        EXPECT_EQ(answer.failure(), QStringLiteral("The request timed out."));
    }
    {
        // A body without end stops at the limit.
        FakeProviderServer server;
        // Such a body has no total length to check beforehand, so the limit has to be applied to
        // the bytes as they come in.
        server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::endlessChunks));
        Answer<QByteArray> answer;
        const AICall call = get(server, answer);
        ASSERT_TRUE(answer.wait(60s));
        EXPECT_EQ(answer.failure(), QStringLiteral("Could not read the API response: Response too large"));
    }
    {
        // A length past the limit, announced and then never sent, ends the
        // call at once rather than at the idle time-out.
        FakeProviderServer server;
        // The announced length is 17 MiB, or 17,825,792 bytes.
        server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::announceAndStall,
                                                         QByteArray(17 * 1024 * 1024, ' ')));
        Answer<QByteArray> answer;
        // The idle limit is 60 s and the wait only 10 s, so an answer in time cannot come from the
        // time-out and must come from the announced length.
        const AICall call = get(server, answer, AIHTTP::Limits{60s});
        ASSERT_TRUE(answer.wait(10s));
        EXPECT_EQ(answer.failure(), QStringLiteral("Could not read the API response: Response too large"));
    }
    {
        // The connection closes half-way through the body.
        FakeProviderServer server;
        server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::closeMidway));
        Answer<QByteArray> answer;
        const AICall call = get(server, answer);
        ASSERT_TRUE(answer.wait());
        ASSERT_FALSE(answer.outcome().ok());
        // The kind of error is fixed, but the text only has to be non-empty, so its wording is
        // left open.
        EXPECT_EQ(answer.outcome().error().kind(), AIProviderError::Kind::network);
        EXPECT_FALSE(answer.failure().isEmpty());
    }
    {
        // Nobody listens.
        quint16 closedPort = 0;
        {
            // The server is asked for its port and then destroyed at the end of the block. That
            // yields a port which was free a moment ago and has no listener now.
            FakeProviderServer gone;
            closedPort = gone.port();
        }
        Answer<QByteArray> answer;
        AICall call = AICall::pending();
        // Called directly because the helper above builds its address from a running server, and
        // here there is none.
        AIHTTP::getJSON(call, QUrl(QStringLiteral("http://127.0.0.1:%1/v1/models").arg(closedPort)), {},
                        answer.handler());
        ASSERT_TRUE(answer.wait());
        EXPECT_EQ(answer.outcome().error().kind(), AIProviderError::Kind::network);
    }
}

TEST(AIHTTPTest, ACancelledCallAbortsItsRequestAndAnswersNothing)
{
    ensureCoreApplication();
    FakeProviderServer server;
    server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    Answer<QByteArray> answer;
    AICall call = AICall::pending();
    AIHTTP::postJSON(call, server.url(QStringLiteral("/v1/messages")), {}, QJsonObject{{QStringLiteral("a"), 1}},
                     answer.handler());
    // Cancelling has to meet a request already under way, so the test waits until the server has
    // received it. An earlier cancel would exercise the path where nothing is sent.
    ASSERT_TRUE(runEventLoopUntil([&] { return server.requests().size() == 1; }));
    // No headers were passed in, so postJSON adds the content type itself. The body is written
    // compactly, without spaces or line breaks.
    EXPECT_EQ(server.requests()[0].headers.value("content-type"), "application/json");
    EXPECT_EQ(server.requests()[0].body, "{\"a\":1}");
    call.cancel();
    runEventLoop(200ms);
    // Cancelling is silent: the handler is not run with an error either.
    EXPECT_FALSE(answer.arrived());

    // Dropping the handle cancels too.
    server.script(FakeProviderServer::Reply::json("{}"));
    {
        // The block ends, and the handle with it, before the event loop runs again. The server now
        // replies at once, so a request that lived on would have answered within the 200 ms.
        AICall dropped = AICall::pending();
        AIHTTP::getJSON(dropped, server.url(QStringLiteral("/v1/models")), {}, answer.handler());
    }
    runEventLoop(200ms);
    EXPECT_FALSE(answer.arrived());
}

TEST(AIHTTPTest, ABodyIsBuiltOffTheInterfaceThreadAndACallCancelledMeanwhileSendsNothing)
{
    ensureCoreApplication();
    FakeProviderServer server;
    server.script(FakeProviderServer::Reply::json("{}"));
    // Starts as true, the failing value, so the check below also fails if the body maker is never
    // run.
    std::atomic<bool> builtOnInterfaceThread{true};
    const auto body = [&] {
        builtOnInterfaceThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return QJsonObject{{QStringLiteral("a"), 1}};
    };
    Answer<QByteArray> answer;
    {
        // The block keeps the handle alive until the answer is in and lets go of it before the
        // second half begins.
        AICall call = AICall::pending();
        AIHTTP::postJSON(call, server.url(QStringLiteral("/v1/messages")), {}, AIHTTP::BodyMaker(body),
                         answer.handler());
        ASSERT_TRUE(answer.wait());
    }
    EXPECT_FALSE(builtOnInterfaceThread);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].body, "{\"a\":1}");

    // Cancelled before the body is written: no request goes out.
    std::atomic<bool> release{false};
    Answer<QByteArray> never;
    AICall call = AICall::pending();
    // The maker waits for the flag, which keeps the body unfinished until the test has cancelled
    // the call.
    AIHTTP::postJSON(call, server.url(QStringLiteral("/v1/messages")), {}, AIHTTP::BodyMaker([&] {
                         while (!release)
                             QThread::msleep(1);
                         return QJsonObject();
                     }),
                     never.handler());
    // The order matters: cancel first, then release. The other way round the body could be
    // finished and sent before the cancel took effect.
    call.cancel();
    release = true;
    runEventLoop(200ms);
    EXPECT_FALSE(never.arrived());
    // Still the one request from the first half.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(AIHTTPTest, BodiesAreBuiltOffTheSharedPoolThatPaintingWaitsFor)
{
    ensureCoreApplication();
    FakeProviderServer server;
    server.script(FakeProviderServer::Reply::json("{}"));
    // The shared pool at its smallest, as on a machine of one core.
    QThreadPool& shared = *QThreadPool::globalInstance();
    // The global pool belongs to the whole process, so its size is remembered here and put back at
    // the end for the tests that follow.
    const int sharedThreads = shared.maxThreadCount();
    // With a single thread, a body built on this pool would occupy it completely, and the work
    // started below could not run until the body was done.
    shared.setMaxThreadCount(1);
    std::atomic<bool> building{false};
    std::atomic<bool> release{false};
    Answer<QByteArray> answer;
    AICall call = AICall::pending();
    AIHTTP::postJSON(call, server.url(QStringLiteral("/v1/messages")), {}, AIHTTP::BodyMaker([&] {
                         building = true;
                         while (!release)
                             QThread::msleep(1);
                         return QJsonObject();
                     }),
                     answer.handler());
    // The maker must be running before other work is queued. Otherwise that work might simply come
    // first and prove nothing.
    ASSERT_TRUE(runEventLoopUntil([&] { return building.load(); }));
    // Work of the platform's on the shared pool runs while the body is built.
    std::atomic<bool> ran{false};
    shared.start([&] { ran = true; });
    // The result is kept and checked only after the release. An ASSERT here would leave the
    // function while the maker is still waiting for its flag and the pool is still at one thread.
    const bool ranMeanwhile = runEventLoopUntil([&] { return ran.load(); }, 2s);
    release = true;
    EXPECT_TRUE(ranMeanwhile);
    EXPECT_TRUE(answer.wait());
    // The queued work writes to a local variable, so it must have finished before the function
    // returns, even if it ran late.
    shared.waitForDone();
    shared.setMaxThreadCount(sharedThreads);
}
