// How long the document window stops answering while the assistant works
// through a turn whose every reply asks for many tool calls, as a user meets
// it: the real window with its panels and the assistant window beside it,
// offscreen, in real time. The service is a local one on a thread of its
// own that answers every request with 100, 1,000 or 10,000 add_text_layer
// calls, so the turn runs its eight rounds (at most 64 calls of each run,
// the rest refused) and stops.
//
// A precise 1 ms timer ticks on the interface thread throughout; the time
// of a run is the longest wait between two ticks of a turn ("the longest
// pause", the mean over three turns), with the 99th percentile of the waits
// ("p99Ms") and the turn's length ("turnMs") beside it.
// Baseline: Qt at rest, a plain QMainWindow of the same size, ticked for as
// long. Aim: below 50 ms at every size. Each runs on all cores and with the
// whole process pinned to one core. The turn's edits are undone between
// runs, so every run starts from the same project.

#include "CopyTiming.h"
#include "LoopWaits.h"
#include "RatioReporter.h"
#include "ScratchHome.h"

#include "assistant/chat/AIChatPresenter.h"
#include "assistant/engine/AISettings.h"
#include "document/ProjectDocument.h"
#include "platform/keychain/SecretStore.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackClock.h"
#include "playback/Player.h"
#include "workspace/WorkspaceWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace benchsupport;

namespace {

constexpr auto longestTurn = std::chrono::seconds(300);

class OneKey final : public SecretStore {
public:
    SecretLookup read(const QString&) override { return SecretLookup::found(QStringLiteral("sk-bench")); }
    // Never asked to change: the benchmark only reads its key.
    void write(const QString&, const QString&, QObject*, ChangeHandler) override {}
    void remove(const QString&, QObject*, ChangeHandler) override {}
};

// A chat completion asking for `calls` add_text_layer calls.
QByteArray manyCalls(int calls)
{
    QJsonArray toolCalls;
    for (int i = 0; i < calls; ++i) {
        const QJsonObject arguments{{QStringLiteral("text"), QStringLiteral("T%1").arg(i)}};
        toolCalls.append(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("call-%1").arg(i)},
                        {QStringLiteral("type"), QStringLiteral("function")},
                        {QStringLiteral("function"),
                         QJsonObject{{QStringLiteral("name"), QStringLiteral("add_text_layer")},
                                     {QStringLiteral("arguments"),
                                      QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))}}}});
    }
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("tool_calls"), toolCalls}};
    const QJsonObject choice{{QStringLiteral("index"), 0},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("finish_reason"), QStringLiteral("tool_calls")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}).toJson(QJsonDocument::Compact);
}

// A service on 127.0.0.1 with a thread of its own, so that serving costs the
// interface thread nothing: every request gets the same reply.
class ToolCallService {
public:
    explicit ToolCallService(QByteArray reply)
        : m_response("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                     + QByteArray::number(reply.size()) + "\r\n\r\n" + reply)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ToolCallService()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    ToolCallService(const ToolCallService&) = delete;
    ToolCallService& operator=(const ToolCallService&) = delete;

    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_port); }

private:
    bool await(int socket, short events) const
    {
        while (!m_stop) {
            pollfd entry{socket, events, 0};
            const int ready = ::poll(&entry, 1, 20);
            if (ready > 0)
                return (entry.revents & events) != 0;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    // Reads one request's head and body; false when the client went.
    bool readRequest(int socket) const
    {
        QByteArray buffer;
        char chunk[65536];
        qsizetype headEnd = -1;
        qint64 length = 0;
        while (true) {
            if (headEnd < 0 && (headEnd = buffer.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = buffer.left(headEnd).toLower();
                const qsizetype field = head.indexOf("content-length:");
                if (field >= 0)
                    length = head.mid(field + 15, head.indexOf('\r', field) - field - 15).trimmed().toLongLong();
            }
            if (headEnd >= 0 && buffer.size() >= headEnd + 4 + length)
                return true;
            if (!await(socket, POLLIN))
                return false;
            const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false;
            buffer.append(chunk, got);
        }
    }

    void serve()
    {
        while (!m_stop) {
            if (!await(m_listener, POLLIN))
                continue;
            const int socket = ::accept(m_listener, nullptr, nullptr);
            if (socket < 0)
                continue;
            if (readRequest(socket)) {
                qsizetype sent = 0;
                while (sent < m_response.size() && await(socket, POLLOUT)) {
                    const ssize_t written =
                        ::send(socket, m_response.constData() + sent, size_t(m_response.size() - sent), MSG_NOSIGNAL);
                    if (written <= 0)
                        break;
                    sent += written;
                }
            }
            ::close(socket);
        }
    }

    QByteArray m_response;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// The waits between the ticks of a 1 ms timer on the interface thread.
class PauseMeter {
public:
    PauseMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_gaps.clear();
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    double longestMs() const { return m_gaps.empty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end()); }
    double percentileMs(double share)
    {
        if (m_gaps.empty())
            return 0;
        const auto at = m_gaps.begin() + std::ptrdiff_t(double(m_gaps.size() - 1) * share);
        std::nth_element(m_gaps.begin(), at, m_gaps.end());
        return *at;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_gaps.push_back(double(now - m_last) / 1e6);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_gaps;
};

void report(benchmark::State& state, PauseMeter& meter, double turnMs)
{
    state.SetIterationTime(std::max(1e-9, meter.longestMs() / 1000));
    state.counters["p99Ms"] = meter.percentileMs(0.99);
    state.counters["turnMs"] = turnMs;
}

// Qt at rest: a plain window of the document window's size, ticked for a second.
void BM_QtAtRest(benchmark::State& state, Cores cores)
{
    const CoreLimit limit(cores);
    QMainWindow window;
    window.resize(WorkspaceWindow::defaultWidth, WorkspaceWindow::defaultHeight);
    window.show();
    runFor(std::chrono::milliseconds(200));
    for (auto _ : state) {
        PauseMeter meter;
        meter.start();
        runFor(std::chrono::milliseconds(1000));
        meter.stop();
        report(state, meter, 1000);
    }
}

void BM_AssistantTurn(benchmark::State& state, Cores cores)
{
    const int calls = int(state.range(0));
    const CoreLimit limit(cores);
    const ToolCallService service(manyCalls(calls));
    OneKey keys;
    AIKeychain keychain(keys);
    AISettings settings(keychain);
    settings.setProvider(AIProviderKind::custom);
    settings.setBaseURL(service.baseURL());
    AIChatPresenter presenter(settings);

    UndoManager undo;
    ProjectDocument document(QMProject::starter());
    WorkspaceWindowOptions options;
    options.player = std::make_unique<Player>(std::make_unique<MonotonicClock>(), nullptr);
    options.assistant = &presenter;
    auto window = std::make_unique<WorkspaceWindow>(document, undo, std::move(options));
    window->resize(WorkspaceWindow::defaultWidth, WorkspaceWindow::defaultHeight);
    window->show();
    window->showAssistant();
    runFor(std::chrono::milliseconds(500));
    AISession& session = presenter.session();

    for (auto _ : state) {
        session.clearThread();
        session.setDraft(QStringLiteral("Add many titles"));
        runFor(std::chrono::milliseconds(100));
        PauseMeter meter;
        QElapsedTimer turn;
        meter.start();
        turn.start();
        session.send();
        const bool ended = runUntil([&] { return !session.isBusy(); }, longestTurn);
        const double turnMs = double(turn.nsecsElapsed()) / 1e6;
        meter.stop();
        if (!ended) {
            state.SkipWithError("the turn did not end");
            break;
        }
        report(state, meter, turnMs);
        state.PauseTiming();
        if (undo.canUndo())
            undo.undo();
        runFor(std::chrono::milliseconds(100));
        state.ResumeTiming();
    }
    presenter.close();
    window.reset();
}

BENCHMARK_CAPTURE(BM_QtAtRest, oneCore, Cores::one)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_QtAtRest, allCores, Cores::all)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_AssistantTurn, oneCore, Cores::one)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_AssistantTurn, allCores, Cores::all)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    const ScratchHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    for (const char* cores : {"oneCore", "allCores"}) {
        for (const char* calls : {"100", "1000", "10000"}) {
            reporter.printRatio(
                std::string("longest pause, ") + calls + " calls a reply, " + cores + ", vs Qt at rest",
                std::string("BM_AssistantTurn/") + cores + "/" + calls + "/iterations:3/manual_time",
                std::string("BM_QtAtRest/") + cores + "/iterations:3/manual_time");
        }
    }
    if (!ran)
        return 1;
    return reporter.anyFailed() ? 1 : 0;
}
