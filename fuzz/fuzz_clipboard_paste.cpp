// libFuzzer harness for pasting what another application put on the
// clipboard. The first byte chooses the format (layers or keyframes), the
// rest is the payload. Whatever it holds, the paste must not crash, hang or
// trip a sanitizer; the project afterwards must still save (so nothing
// non-finite got in) and hold no layer that is its own ancestor; and one
// undo must give back the project as it was.

#include "document/ProjectCodec.h"
#include "document/ProjectDocument.h"
#include "document/QMClipboard.h"
#include "platform/undo/UndoManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A text layer and a video layer with a blur, in a 30 fps composition.
QMProject sampleProject()
{
    Composition composition = Composition::make({.frameRate = FrameRate::fps30});
    Layer text(QStringLiteral("Title"), LayerContent::text(TextContent()),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(4)));
    Layer video(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()),
                QMTimeRange(QMTime::fromSeconds(1), QMTime::fromSeconds(4)));
    video.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian")));
    composition.layers = CowVector<Layer>{text, video};
    return QMProject::make({.compositions = CowVector<Composition>{composition}});
}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_clipboard_paste";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    ensureApplication();
    const QString type = (data[0] & 1) ? QMClipboard::keyframeType() : QMClipboard::layerType();
    auto* mime = new QMimeData;
    mime->setData(type, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    QGuiApplication::clipboard()->setMimeData(mime);

    ProjectDocument document(sampleProject());
    const QMProject before = document.project();
    std::vector<QUuid> layers;
    for (const Layer& layer : document.activeComposition()->layers)
        layers.push_back(layer.id);
    UndoManager undo;
    document.paste(QMTime::fromSeconds(double(data[0]) / 16), layers, undo);

    try {
        (void)ProjectCodec::encode(document.project());
    } catch (const JsonWriteError&) {
        fail("a paste left a project that cannot be saved");
    }
    for (const Composition& composition : document.project().compositions) {
        for (const Layer& layer : composition.layers) {
            for (const Layer& ancestor : composition.parentChain(layer.id)) {
                if (ancestor.id == layer.id)
                    fail("a paste left a layer that is its own ancestor");
            }
        }
    }
    if (undo.canUndo()) {
        undo.undo();
        if (!(document.project() == before))
            fail("undoing a paste does not give back the project");
    } else if (!(document.project() == before)) {
        fail("a paste changed the project without an undo step");
    }
    return 0;
}
