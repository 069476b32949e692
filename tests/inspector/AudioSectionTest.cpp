// The audio section: which rows show for each kind and around the mix
// thresholds, the switches and sliders through the document, the readout
// and pitch summary formats, the pitch buttons and peak normalisation.

#include "InspectorFixtures.h"

#include "inspector/audio/AudioSection.h"
#include "inspector/InspectorRow.h"
#include "inspector/properties/ValueSlider.h"
#include "ui/controls/SwitchControl.h"
#include "ui/state/EditorState.h"

#include "support/ButtonLook.h"
#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/TestMedia.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Also the length of the test clip in samples: 48000 mono samples at 48000 Hz last exactly one
// second, which the asset's duration and the layer's time range both rely on.
constexpr int sampleRate = 48000;

// Builds on a white solid and swaps its content, so the audio settings keep the factory's values
// until a test changes them. The range of 0 to 1 s matches the clip that clipProject writes.
Layer soundLayer(const Composition& shown, LayerContent content)
{
    Layer layer = LayerFactory::solidLayer(QMColor::white, shown, QMTime::zero);
    layer.content = std::move(content);
    layer.name = QStringLiteral("Sound");
    layer.timeRange = QMTimeRange::fromStartEnd(QMTime::zero, QMTime::fromSeconds(1));
    return layer;
}

// A project with one audio layer over a one-second mono clip whose samples
// peak at `peak` (0 gives silence).
QMProject clipProject(const QTemporaryDir& dir, float peak)
{
    std::vector<float> samples(size_t(sampleRate), 0.0f);
    // A single sample in the middle (index 24000) carries the peak and the rest stay zero, so the
    // loudest value is known exactly.
    samples[size_t(sampleRate / 2)] = peak;
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    // EXPECT and not ASSERT, because gtest's fatal checks return without a value and can't be used
    // in a function that returns a project.
    EXPECT_TRUE(testmedia::writeFloatWav(path, sampleRate, 1, samples));
    MediaAsset asset{.name = QStringLiteral("tone.wav"),
                     .kind = MediaKind::audio,
                     .path = path,
                     .duration = QMTime::fromSeconds(1),
                     .hasAudioTrack = true,
                     .audioChannelCount = 1,
                     .audioSampleRate = sampleRate};
    Composition shown = inspectorComposition();
    // The layer names the clip by the asset's id, so this same asset has to go into the project's
    // list as well.
    shown.layers = {soundLayer(shown, LayerContent::audio(asset.id))};
    return QMProject::make({.compositions = {shown}, .assets = {asset}});
}

// Asks isHidden() because it reports whether the widget itself was hidden. isVisible() would be
// false for every row here, as most tests never show the section.
bool shown(const AudioSection& section, const char* name)
{
    return !namedChild<QWidget>(section, name)->isHidden();
}

// The rows share the label name "audioReadout", so the row is found first and the label is then
// looked up inside it.
QString readout(const AudioSection& section, const char* row)
{
    return namedChild<QLabel>(*namedChild<QWidget>(section, row), "audioReadout")->text();
}

// Emits the slider's signal directly, so whatever is connected to it runs as for an edit by hand,
// with no mouse events or layout. The slider's own position is not moved.
void drag(AudioSection& section, const char* row, double value)
{
    Q_EMIT namedChild<ValueSlider>(*namedChild<QWidget>(section, row), "audioSlider")->valueEdited(value);
}

TEST(AudioSection, RowsByKindAndAroundTheMixThresholds)
{
    struct Case {
        LayerContent content;
        double echoMix;
        double reverbMix;
        bool sourceAudio;
        bool echoDetails;
        bool decay;
    };
    // No asset with this id is added to the compositions, so the rows have to follow from the kind
    // of content and the mix values alone.
    const QUuid asset = QUuid::createUuid();
    // A mix of exactly 0.5 keeps its detail rows hidden, while 0.6 and 0.51 show them. The last
    // two cases raise one mix each, so echo can't open the reverb row or the other way round.
    for (const Case& c : {Case{LayerContent::video(asset), 0, 0, true, false, false},
                          Case{LayerContent::audio(asset), 0.5, 0.5, false, false, false},
                          Case{LayerContent::precomposition(asset), 0.6, 0.5, false, true, false},
                          Case{LayerContent::video(asset), 0.5, 0.51, true, false, true}}) {
        Composition composition = inspectorComposition();
        Layer layer = soundLayer(composition, c.content);
        layer.audio.echoMix = c.echoMix;
        layer.audio.reverbMix = c.reverbMix;
        composition.layers = {layer};
        InspectorFixture f(composition);
        // The mix values are in the layer before the section is built, so this checks what the
        // constructor shows, without a later setLayer().
        AudioSection section(f.workspace.context, f.layer(), QMTime::zero);
        SCOPED_TRACE(int(layer.kind()));
        EXPECT_EQ(shown(section, "sourceAudioRow"), c.sourceAudio);
        EXPECT_EQ(shown(section, "sourceAudioCaption"), c.sourceAudio);
        EXPECT_TRUE(shown(section, "fadesNote"));
        EXPECT_TRUE(shown(section, "echoMix"));
        EXPECT_EQ(shown(section, "echoDelay"), c.echoDetails);
        EXPECT_EQ(shown(section, "echoFeedback"), c.echoDetails);
        EXPECT_TRUE(shown(section, "reverbMix"));
        EXPECT_EQ(shown(section, "reverbDecay"), c.decay);
    }
}

// Values in the document are read straight after each action through f.layer(). Labels and row
// visibility are read after setLayer(), which hands the section the layer as it is now stored.
TEST(AudioSection, SwitchesAndSlidersWriteThroughTheDocument)
{
    Composition composition = inspectorComposition();
    composition.layers = {soundLayer(composition, LayerContent::audio(QUuid::createUuid()))};
    InspectorFixture f(composition);
    AudioSection section(f.workspace.context, f.layer(), QMTime::zero);
    UndoManager& undo = f.workspace.undo;

    namedChild<SwitchControl>(section, "audioMute")->click();
    EXPECT_TRUE(f.layer().audio.isMuted);
    EXPECT_EQ(undo.undoActionName(), "Toggle Mute");
    // Gives the section the muted layer, so that the second click starts from the stored state and
    // turns mute off again.
    section.setLayer(f.layer());
    namedChild<SwitchControl>(section, "audioMute")->click();
    EXPECT_FALSE(f.layer().audio.isMuted);

    // Echo and reverb values are stored as the slider reports them.
    drag(section, "echoMix", 0.7);
    EXPECT_EQ(f.layer().audio.echoMix, 0.7);
    EXPECT_EQ(undo.undoActionName(), "Audio Effect");
    section.setLayer(f.layer());
    EXPECT_TRUE(shown(section, "echoDelay")) << "appears as soon as a written mix exceeds 0.5";
    drag(section, "echoDelay", 312.4);
    EXPECT_EQ(f.layer().audio.echoDelayMs, 312.4);
    section.setLayer(f.layer());
    // Rounding is for display: the readout says 312 while the document holds 312.4.
    EXPECT_EQ(readout(section, "echoDelay"), "312 ms");
    // Empties the undo history, so canUndo() afterwards tells whether the next drag recorded a
    // step.
    undo.removeAll();
    drag(section, "echoDelay", 312.4);
    EXPECT_FALSE(undo.canUndo()) << "the value already stored";

    // Pitch values are rounded half away from zero.
    for (const auto& [dragged, stored] : {std::pair{4.6, 5.0}, {2.5, 3.0}, {-2.5, -3.0}}) {
        // 2.5 must give 3 and -2.5 must give -3. Rounding to even would give 2 and -2, and adding
        // 0.5 before taking the floor would turn -2.5 into -2.
        drag(section, "semitones", dragged);
        EXPECT_EQ(f.layer().audio.pitchSemitones, stored) << dragged;
    }
    // Leaves cents away from zero, so the check after the button press can prove that a pitch step
    // clears them as well as setting the semitones.
    drag(section, "cents", 37.2);
    section.setLayer(f.layer());
    namedChild<QPushButton>(section, "pitchStep.5")->click();
    EXPECT_EQ(f.layer().audio.pitchSemitones, 5);
    EXPECT_EQ(f.layer().audio.pitchCents, 0);

    section.setPitchMode(AudioPitchMode::linked);
    section.setLayer(f.layer());
    EXPECT_EQ(namedChild<QLabel>(section, "pitchHelp")->text(), helpText(AudioPitchMode::linked));
    EXPECT_FALSE(namedChild<QWidget>(section, "resetPitch")->isHidden());
    // Reset clears the pitch values but keeps the mode, which is still linked afterwards.
    namedChild<QPushButton>(section, "resetPitch")->click();
    EXPECT_EQ(f.layer().audio.pitchSemitones, 0);
    EXPECT_EQ(f.layer().audio.pitchMode, AudioPitchMode::linked);
    undo.removeAll();
    // The semitones are already 0 here, although setLayer() last ran while they were 5. Neither
    // call may leave an undo step.
    namedChild<QPushButton>(section, "pitchStep.0")->click();
    section.setPitchMode(AudioPitchMode::linked);
    EXPECT_FALSE(undo.canUndo()) << "values and mode already set";
}

TEST(AudioSection, ReadoutAndSummaryFormats)
{
    // A default-constructed QLocale copies the current default. German writes a decimal comma, so
    // the points expected below prove that the texts ignore the locale. The default is
    // process-wide and is put back at the end for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Readout {
        double value;
        const char* suffix;
        qint64 decimals;
        const char* text;
    };
    // The number of decimals is not used for every value: 312.4 with 2 decimals reads "312 ms",
    // while 1.5 with 2 reads "1.50x". A small negative value keeps its sign, so -0.4 gives "-0
    // st".
    for (const Readout& r : {Readout{35, "%", 0, "35%"}, Readout{0, "%", 0, "0%"}, Readout{312.4, " ms", 2, "312 ms"},
                             Readout{1.5, "x", 2, "1.50x"}, Readout{-0.4, " st", 0, "-0 st"}}) {
        EXPECT_EQ(AudioSection::formatted(r.value, QString::fromUtf8(r.suffix), r.decimals),
                  QString::fromUtf8(r.text));
    }

    struct Summary {
        double semitones;
        double cents;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The ratio is 2^((semitones + cents / 100) / 12): 24 st and 100 cents make 25 semitones, or
    // 4.238. Unison is decided after rounding, so 0.4 cents counts as none. The ratio uses the
    // unrounded value: 0.5 cents shows as +1 but gives 1.0003, printed 1.000, where a whole cent
    // would print 1.001.
    for (const Summary& s : {Summary{0, 0, "Unison — ratio 1.00×"}, Summary{5, 0, "+5 st +0 ¢ — 1.335×"},
                             Summary{-12, 0, "-12 st +0 ¢ — 0.500×"}, Summary{0, 37, "+0 st +37 ¢ — 1.022×"},
                             Summary{24, 100, "+24 st +100 ¢ — 4.238×"}, Summary{0, 0.4, "Unison — ratio 1.00×"},
                             Summary{0, 0.5, "+0 st +1 ¢ — 1.000×"}}) {
        AudioProperties audio;
        audio.pitchSemitones = s.semitones;
        audio.pitchCents = s.cents;
        EXPECT_EQ(AudioSection::pitchSummary(audio), QString::fromUtf8(s.text)) << s.semitones << " " << s.cents;
    }
    // Non-finite and very large stored values still give a text.
    for (const double odd : {inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e300}) {
        // C++ leaves converting NaN, infinity or 1e300 to an integer type undefined, so a summary
        // that shows whole numbers has to deal with these first. The wording is left open.
        AudioProperties audio;
        audio.pitchSemitones = odd;
        EXPECT_FALSE(AudioSection::pitchSummary(audio).isEmpty());
    }
    QLocale::setDefault(saved);
}

TEST(AudioSection, NormalisationOfKnownPeakSilenceAndNoMedia)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        InspectorFixture f(clipProject(dir, 0.5f));
        EditorState& editor = f.workspace.editor();
        // Held by pointer so that the test can destroy the section during a measurement further
        // down.
        auto section = std::make_unique<AudioSection>(f.workspace.context, f.layer(), QMTime::zero);
        auto* button = namedChild<QPushButton>(*section, "normalizeButton");
        EXPECT_EQ(namedChild<QLabel>(*section, "normalizeCaption")->text(),
                  "Raises the clip so its loudest sample sits just below clipping.");
        EXPECT_TRUE(namedChild<QWidget>(*section, "normalizeReset")->isHidden());
        button->click();
        // click() returns before the measurement's result is in, so the busy state is checked
        // here, before the event loop runs.
        EXPECT_TRUE(section->isNormalizing());
        EXPECT_EQ(button->text(), "Analyzing…");
        EXPECT_FALSE(button->isEnabled());
        ASSERT_TRUE(runEventLoopUntil([&] { return !section->isNormalizing(); }));
        EXPECT_EQ(editor.statusMessage(), std::optional<QString>(QStringLiteral("Normalized (+5.0 dB).")));
        // The peak of 0.5 times 1.782 is 0.891, which is 1 dB below full scale. The gain itself is
        // 20 · log10(1.782), the +5.0 dB in the message.
        EXPECT_NEAR(f.layer().audio.normalizeGain, 1.782, 1e-3);
        EXPECT_EQ(f.workspace.undo.undoActionName(), "Normalize Audio");
        section->setLayer(f.layer());
        EXPECT_EQ(namedChild<QLabel>(*section, "normalizeCaption")->text(), "Gain ×1.78");
        EXPECT_EQ(button->text(), "Peak Normalize");
        EXPECT_TRUE(button->isEnabled());

        namedChild<QPushButton>(*section, "normalizeReset")->click();
        EXPECT_EQ(f.layer().audio.normalizeGain, 1.0);
        EXPECT_EQ(f.workspace.undo.undoActionName(), "Reset Normalize");

        // The section goes away while the measurement runs: the message
        // still reaches the status bar.
        editor.setStatusMessage(std::nullopt);
        // The message was cleared first because this run ends with the same text as the earlier
        // one, which would satisfy the wait below at once.
        section->runNormalize();
        // Also deletes the child widgets, so `button` must not be used from here on. The wait
        // watches the editor's message, as there is no section left to ask.
        section.reset();
        ASSERT_TRUE(runEventLoopUntil([&] { return editor.statusMessage().has_value(); }));
        EXPECT_EQ(editor.statusMessage(), std::optional<QString>(QStringLiteral("Normalized (+5.0 dB).")));
    }
    {
        InspectorFixture f(clipProject(dir, 0));
        AudioSection section(f.workspace.context, f.layer(), QMTime::zero);
        // Silence has a peak of 0, and no gain can raise that to a target level, so the run ends
        // with a message and the gain stays at 1.
        section.runNormalize();
        ASSERT_TRUE(runEventLoopUntil([&] { return !section.isNormalizing(); }));
        EXPECT_EQ(f.workspace.editor().statusMessage(),
                  std::optional<QString>(QStringLiteral("The audio is silent — nothing to normalize.")));
        EXPECT_EQ(f.layer().audio.normalizeGain, 1.0);
    }
    {
        Composition composition = inspectorComposition();
        composition.layers = {soundLayer(composition, LayerContent::precomposition(QUuid::createUuid()))};
        InspectorFixture f(composition);
        AudioSection section(f.workspace.context, f.layer(), QMTime::zero);
        // The layer holds a nested composition and no clip to measure, so the button is disabled
        // from the start.
        EXPECT_FALSE(namedChild<QPushButton>(section, "normalizeButton")->isEnabled());
    }
}

TEST(AudioSection, GainCaptionThresholds)
{
    struct Case {
        double gain;
        QString caption;
        bool reset;
    };
    const QString help = QStringLiteral("Raises the clip so its loudest sample sits just below clipping.");
    // Gains very near 1 count as untouched: 1.0005 keeps the help text, while 1.002 brings the
    // caption and the reset row even though it prints as ×1.00. Gains below 1 count too, as 0.5
    // shows.
    for (const Case& c : {Case{1.0, help, false}, Case{1.0005, help, false}, Case{1.002, "Gain ×1.00", true},
                          Case{1.7, "Gain ×1.70", true}, Case{0.5, "Gain ×0.50", true}}) {
        Composition composition = inspectorComposition();
        Layer layer = soundLayer(composition, LayerContent::audio(QUuid::createUuid()));
        layer.audio.normalizeGain = c.gain;
        composition.layers = {layer};
        InspectorFixture f(composition);
        AudioSection section(f.workspace.context, f.layer(), QMTime::zero);
        EXPECT_EQ(namedChild<QLabel>(section, "normalizeCaption")->text(), c.caption) << c.gain;
        EXPECT_EQ(!namedChild<QWidget>(section, "normalizeReset")->isHidden(), c.reset) << c.gain;
    }
}

TEST(AudioSection, PushButtonsTakeTheProgramsDarkLookWhateverThePlatformsPalette)
{
    // The test program keeps the platform's own light palette: the buttons
    // must not take it.
    QTemporaryDir dir;
    InspectorFixture f(clipProject(dir, 0.5f));
    AudioSection section(f.workspace.context, f.layer(), QMTime::zero);
    // Gives the section a real size and shows it, so the buttons are laid out and styled before
    // their pixels are measured. processEvents() then handles the layout and paint events still
    // waiting.
    section.resize(300, section.sizeHint().height());
    section.show();
    QCoreApplication::processEvents();
    // The gain is still 1 here, so normalizeReset is hidden, yet its look is measured like the
    // others.
    for (const char* name : {"normalizeButton", "normalizeReset", "pitchStep.5", "resetPitch"})
        EXPECT_LT(medianGrey(*namedChild<QPushButton>(section, name)), 90) << name;
}

} // namespace
