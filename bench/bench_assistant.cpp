// What one new line of the assistant's transcript costs the interface
// thread: appended to a chat window that already lists 10, 1,000 or 10,000
// lines, the new row laid out, the list's range grown and its scroll to the
// newest line started, then the visible part of the window drawn. The cost
// should not follow the length of the transcript (the line at row 10,000
// costs what the line at row 10 does) and should stay well inside a 60 Hz
// frame period (16.7 ms).
//
// Reported against one plain copy of a 1920 × 1080 frame ("copies", see
// CopyTiming.h), on one thread and on all cores.

#include "CopyTiming.h"
#include "RatioReporter.h"

#include "assistant/engine/AISession.h"
#include "assistant/chat/AIChatWindow.h"
#include "platform/keychain/SecretStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <map>
#include <memory>

using namespace benchsupport;

namespace {

// No keys: every request is refused with one error line, without a request.
class NoKeys final : public SecretStore {
public:
    SecretLookup read(const QString&) override { return SecretLookup::missing(); }
    // Never asked to change: the benchmark stores no key.
    void write(const QString&, const QString&, QObject*, ChangeHandler) override {}
    void remove(const QString&, QObject*, ChangeHandler) override {}
};

struct Chat {
    explicit Chat(int lines)
    {
        session.setDraft(QStringLiteral("Add a title card saying Welcome and fade it in."));
        for (int i = 0; i < lines; ++i) {
            session.send();
            // The key is asked of the store without waiting; its answer refuses the send.
            while (session.isBusy())
                QCoreApplication::processEvents();
        }
        view = std::make_unique<AIChatWindow>(session, settings, AISettingsSheetState::Service{});
        view->resize(420, 560);
        view->show();
        QApplication::processEvents();
        view->render(&window);
    }

    NoKeys keys;
    AIKeychain keychain{keys};
    AISettings settings{keychain};
    AISession session{settings};
    std::unique_ptr<AIChatWindow> view;
    QImage window{QSize(420, 560), QImage::Format_ARGB32_Premultiplied};
};

// One window per transcript length, made once for both core settings.
std::map<int, std::unique_ptr<Chat>>& madeChats()
{
    static std::map<int, std::unique_ptr<Chat>> chats;
    return chats;
}

void BM_Assistant_AppendLine(benchmark::State& state, Cores cores)
{
    std::unique_ptr<Chat>& chat = madeChats()[int(state.range(0))];
    if (!chat)
        chat = std::make_unique<Chat>(int(state.range(0)));
    timeInCopies(state, cores, frames(), [&](size_t) {
        chat->session.send();
        QApplication::processEvents();
        chat->view->render(&chat->window);
        benchmark::DoNotOptimize(chat->window.constBits());
    });
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Assistant_AppendLine, oneThread, Cores::one)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Assistant_AppendLine, allCores, Cores::all)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    madeChats().clear();
    if (!ran)
        return 1;
    return reporter.anyFailed() ? 1 : 0;
}
