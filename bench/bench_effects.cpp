// Every built-in video effect at its default values on a 1920 × 1080 frame,
// against one plain copy of that frame ("copies", measured in the same run).

#include "CopyTiming.h"

#include "effects/EffectCatalog.h"
#include "effects/EffectStack.h"

#include "platform/image/Image.h"

#include <string>

using namespace benchsupport;
using imaging::Image;

namespace {

// One effect as the effect stack draws it for a fresh instance.
void BM_Effect(benchmark::State& state, const EffectDescriptor* effect)
{
    const Image source = Image::fromQImage(frame());
    const EffectValues values = EffectStack::resolvedValues(effect->makeInstance(), *effect, QMTime::zero);
    const EffectRenderContext context(QMSize(frameWidth, frameHeight), QMTime::zero, 1);
    timeInCopies(state, [&] {
        const Image output = effect->apply(source, values, context);
        // Every pixel is computed by now; reading one keeps the work.
        benchmark::DoNotOptimize(output.pixelAt(frameWidth / 2, frameHeight / 2));
    });
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_PlainCopy", BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (const EffectDescriptor& effect : EffectCatalog::all()) {
        const std::string name = "BM_Effect/" + effect.id.toStdString();
        benchmark::RegisterBenchmark(name.c_str(), BM_Effect, &effect)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
