// Fuzz harness for what a language-model service sends back: the bytes are
// read as a reply in both wire dialects (Claude Messages and OpenAI chat
// completions), and the tool calls of each reply that reads are carried out
// on a small project inside one programmatic interaction, the way a turn of
// the assistant does. Whatever the reply holds (hundreds of calls, unknown
// tools, numbers given as "NaN", huge or of the wrong kind), nothing may
// crash, hang, escape as an exception or trip a sanitizer; afterwards the
// project keeps its invariants and saves, and one undo of the "AI Edit"
// gives back the project as it was.

#include "assistant/engine/AIEditTarget.h"
#include "assistant/engine/AIToolExecutor.h"
#include "assistant/engine/ClaudeClient.h"
#include "assistant/engine/OpenAIClient.h"
#include "document/ProjectCodec.h"
#include "document/ProjectDocument.h"
#include "document/ProjectInvariants.h"
#include "platform/undo/UndoManager.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "%s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// Identifiers the seed replies name, so their calls reach real layers.
QUuid fixedID(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A text layer, a solid with a blurred shape parented to it, and a clip of
// the project's one video, in a 30 fps composition.
QMProject sampleProject()
{
    MediaAsset clip{.name = QStringLiteral("clip.mov"),
                    .kind = MediaKind::video,
                    .path = QStringLiteral("/media/clip.mov"),
                    .duration = QMTime::fromSeconds(8),
                    .naturalSize = {1280, 720},
                    .frameRate = FrameRate::fps30,
                    .hasVideoTrack = true};
    clip.id = fixedID(101);

    const QMTimeRange fourSeconds(QMTime::zero, QMTime::fromSeconds(4));
    Layer text(QStringLiteral("Title"), LayerContent::text(TextContent()), fourSeconds, std::nullopt, fixedID(1));
    Layer solid(QStringLiteral("Backdrop"), LayerContent::solid(SolidContent(QMSize{1920, 1080})), fourSeconds,
                std::nullopt, fixedID(2));
    Layer shape(QStringLiteral("Badge"), LayerContent::shape(ShapeContent()), fourSeconds, std::nullopt, fixedID(3));
    shape.parentLayerID = solid.id;
    shape.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian"), true, {}, fixedID(201)));
    Layer video(QStringLiteral("clip.mov"), LayerContent::video(clip.id),
                QMTimeRange(QMTime::fromSeconds(1), QMTime::fromSeconds(3)), std::nullopt, fixedID(4));

    Composition composition = Composition::make({.name = QStringLiteral("Main"), .frameRate = FrameRate::fps30});
    composition.id = fixedID(301);
    composition.layers = CowVector<Layer>{text, shape, solid, video};
    return QMProject::make({.compositions = CowVector<Composition>{composition}, .assets = {clip}});
}

// The window's layer selection as the tools set it; nothing is checked of it.
class IgnoredSelection final : public AILayerSelection {
public:
    void selectLayers(const std::vector<QUuid>&) override {}
    void clearLayerSelection() override {}
    void clearAssetSelection() override {}
};

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_assistant_reply";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// One turn's round of tool calls on a fresh document, and the checks after it.
void runCalls(const std::vector<AIToolCall>& calls)
{
    ProjectDocument document(sampleProject());
    IgnoredSelection selection;
    UndoManager undo;
    const QMProject before = document.project();

    document.beginProgrammaticInteraction();
    AIToolExecutor::TurnLimits limits;
    for (const AIToolCall& call : calls) {
        try {
            (void)AIToolExecutor::execute(call, {document, selection, limits});
        } catch (const std::exception& error) {
            fail("a tool call let an exception escape:",
                 call.name + QLatin1Char(' ') + QString::fromUtf8(error.what()));
        } catch (...) {
            fail("a tool call let an exception escape:", call.name);
        }
    }
    document.endInteraction(QStringLiteral("AI Edit"), undo);

    const QStringList broken = projectInvariantViolations(document.project());
    if (!broken.isEmpty())
        fail("tool calls broke the project's invariants:", broken.join(QLatin1String("; ")));
    try {
        (void)ProjectCodec::encode(document.project());
    } catch (const JsonWriteError& error) {
        fail("tool calls left a project that cannot be saved:", error.description());
    }
    if (undo.canUndo()) {
        if (undo.undoActionName() != QLatin1String("AI Edit"))
            fail("the turn's step is not the AI Edit:", undo.undoActionName());
        undo.undo();
        if (undo.canUndo())
            fail("a turn made more than one undo step");
    }
    if (!(document.project() == before))
        fail("undoing the AI Edit does not give back the project");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto parse : {&ClaudeClient::parse, &OpenAIClient::parse}) {
        const AIOutcome<AICompletionResponse> reply = parse(body);
        if (reply.ok() && !reply.value().toolCalls.empty())
            runCalls(reply.value().toolCalls);
    }
    return 0;
}
