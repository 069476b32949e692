/*
 * Checks the text that CompositionSignature writes for a composition: which edits to a project
 * must change it and which must leave it alone. Fixture builds a project with two levels of
 * nesting, and the tests take a signature, edit the project through the fixture's helpers, sign
 * again and compare. Other tests split the text at its separators and check the fields by
 * position, so they depend on the order in which the fixture adds its layers. The last ones bound
 * the expansion of deep, cyclic and wide nesting, and hold a Signer that lives across many edits
 * to the result of signing from nothing.
 */
#include "render/CompositionSignature.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

QMTime timeInSeconds(double s)
{
    return QMTime::fromSeconds(s);
}

TextContent textSaying(const QString& string)
{
    TextContent text;
    text.string = string;
    return text;
}

ShapeContent shapeFilledWith(const QMColor& color)
{
    ShapeContent shape;
    shape.fillColor = color;
    return shape;
}

// Expectations go through the same json::uuidText form the signature is compared with, so they
// match it to the character whatever punctuation that form uses.
QString uuid(const QUuid& id)
{
    return json::uuidText(id);
}

// A project whose main composition holds one layer of every kind, the
// nested one holding a clip, a text layer, a solo-able audio layer and a
// nested composition of its own.
struct Fixture {
    // The project owns the compositions and assets. The members below hold identifiers only, so
    // they stay usable after an edit removes or replaces what they name.
    QMProject project = QMProject::make({});
    QUuid mainID, nestedID, innerNestedID;
    QUuid videoAsset, audioAsset, imageAsset;
    QUuid video, audio, image, text, shape, solid, adjustment, precomposition;
    QUuid innerVideo, innerText, innerAudio;

    // Builds from the inside out: assets first, then the innermost composition, then the nested
    // one, then the main one. A layer that refers to an asset or a composition needs its
    // identifier, which exists only once that object has been made.
    Fixture()
    {
        // Returns the identifier of the local asset, which is the one the project's asset carries
        // too. The layers made below refer to the media by it.
        auto addAsset = [&](MediaKind kind, const QString& path) {
            MediaAsset asset{.name = QStringLiteral("asset"), .kind = kind, .path = path};
            project.addAsset(asset);
            return asset.id;
        };
        videoAsset = addAsset(MediaKind::video, QStringLiteral("/media/clip.mov"));
        audioAsset = addAsset(MediaKind::audio, QStringLiteral("/media/voice.wav"));
        imageAsset = addAsset(MediaKind::image, QStringLiteral("/media/still.png"));

        Composition innerNested = Composition::make({.name = QStringLiteral("Inner"), .size = {640, 360}});
        innerNested.insert(Layer(QStringLiteral("Inner clip"), LayerContent::video(videoAsset),
                                 {timeInSeconds(0), timeInSeconds(2)}));
        innerNestedID = innerNested.id;

        Composition nested = Composition::make({.name = QStringLiteral("Nested"), .size = {1280, 720}});
        const QMTimeRange range{timeInSeconds(0), timeInSeconds(4)};
        // Appends the layer at the bottom of the list, so the order of the calls is the order of
        // the layer parts in the signature. The identifier is read before the move, since the
        // layer must not be relied on afterwards.
        auto add = [](Composition& c, Layer layer) {
            const QUuid id = layer.id;
            c.insert(std::move(layer), qint64(c.layers.size()));
            return id;
        };
        innerVideo = add(nested, Layer(QStringLiteral("Clip"), LayerContent::video(videoAsset), range));
        innerText = add(nested, Layer(QStringLiteral("Title"), LayerContent::text(TextContent()), range));
        innerAudio = add(nested, Layer(QStringLiteral("Voice"), LayerContent::audio(audioAsset), range));
        add(nested, Layer(QStringLiteral("Inner"), LayerContent::precomposition(innerNestedID), range));
        nestedID = nested.id;

        // The eight layers land at indexes 0 to 7: video, audio, image, text, shape, solid,
        // adjustment, precomposition. The tests below address them by these numbers, as in
        // layers[3] for the text layer, so a layer added anywhere but at the end shifts their
        // expectations.
        Composition main = Composition::make({.name = QStringLiteral("Main")});
        video = add(main, Layer(QStringLiteral("Video"), LayerContent::video(videoAsset),
                                {timeInSeconds(1), timeInSeconds(3)}));
        audio = add(main, Layer(QStringLiteral("Audio"), LayerContent::audio(audioAsset), range));
        image = add(main, Layer(QStringLiteral("Image"), LayerContent::image(imageAsset), range));
        text = add(main, Layer(QStringLiteral("Text"), LayerContent::text(TextContent()), range));
        shape = add(main, Layer(QStringLiteral("Shape"), LayerContent::shape(ShapeContent()), range));
        solid = add(main, Layer(QStringLiteral("Solid"), LayerContent::solid(SolidContent(QMSize(100, 100))), range));
        adjustment = add(main, Layer(QStringLiteral("Adjust"), LayerContent::adjustment({1920, 1080}), range));
        precomposition = add(main, Layer(QStringLiteral("Nested"), LayerContent::precomposition(nestedID), range));
        mainID = main.id;

        // The order matters here too: the nested composition goes in second, and tests that drop
        // it call compositions.erase(1).
        project.addComposition(main);
        project.addComposition(nested, false);
        project.addComposition(innerNested, false);
    }

    // Looks the composition up afresh on each call, so it shows the latest edit. The result is
    // dereferenced without a check, so the main composition must still be in the project.
    const Composition& main() const { return *project.composition(mainID); }
    // Signs from nothing on each call, with no state kept from an earlier signature. Two calls
    // with an edit between them therefore compare the project before and after it.
    CompositionSignature signature() const { return CompositionSignature(main(), project); }

    void editComposition(const QUuid& id, const std::function<void(Composition&)>& edit)
    {
        project.updateComposition(id, edit);
    }
    // Edits go through the composition's update inside the project's updateComposition, not
    // through a reference into the fixture, so the model's own editing path is what the tests
    // exercise.
    void editLayer(const QUuid& compositionID, const QUuid& layerID, const std::function<void(Layer&)>& edit)
    {
        editComposition(compositionID, [&](Composition& c) { c.update(layerID, edit); });
    }
    void edit(const QUuid& layerID, const std::function<void(Layer&)>& edit) { editLayer(mainID, layerID, edit); }
};

// The layer parts of a signature, each split into its fields.
std::vector<QStringList> layerFields(const CompositionSignature& signature)
{
    // Splitting is only sound while no field contains a separator itself. The fixture's media
    // paths hold neither "|" nor ":", and new ones must keep to that or the field counts shift.
    const QStringList parts = signature.text().split(QLatin1Char('|'));
    std::vector<QStringList> layers;
    // Parts 0 to 3 are the composition's identifier, size, frame rate and duration; the layers
    // start at 4. A composition without layers has exactly those four parts and gives an empty
    // result.
    for (qsizetype i = 4; i < parts.size(); ++i)
        layers.push_back(parts[i].split(QLatin1Char(':')));
    return layers;
}

} // namespace

// Table of single layer edits, each with the answer expected of the signature. A layer property
// that starts or stops affecting the assembled timeline belongs here in the matching half.
TEST(CompositionSignatureTest, LayerLookEditsKeepItAndStructuralEditsChangeIt)
{
    struct Edit {
        const char* what;
        QUuid Fixture::*layer; // in the main or the nested composition
        std::function<void(Layer&)> apply;
        // True when the signature must differ after the edit, false when it must stay equal. Both
        // directions are checked, so a signature that changes too often fails as surely as one
        // that misses an edit.
        bool changes;
    };
    using L = Layer&;
    // The same property can stand in both halves, depending on the layer. Moving the still keeps
    // the signature while moving the video changes it, and a volume keyframe counts on the main
    // audio layer but not on the nested one. Length counts for text only past the composition's
    // end: trimmed to 1 s it changes nothing, stretched to 30 s it does.
    const Edit edits[] = {
        // What the render plan carries to every frame.
        {"transform", &Fixture::video, [](L l) { l.transform.position = AnimatedProperty::fromPoint(5, 9); }, false},
        {"opacity keyframe", &Fixture::video, [](L l) { l.transform.opacity.addKeyframe(timeInSeconds(1)); }, false},
        {"crop", &Fixture::video, [](L l) { l.crop.left = AnimatedProperty::fromDouble(12); }, false},
        {"mask", &Fixture::video,
         [](L l) {
             l.masks.push_back(LayerMask(MaskPath::rectangle({10, 10})));
         },
         false},
        {"effect", &Fixture::video, [](L l) { l.effects.push_back(EffectInstance(QStringLiteral("blur"))); }, false},
        {"blend mode", &Fixture::video, [](L l) { l.blendMode = QMBlendMode::screen; }, false},
        {"pan keyframe", &Fixture::audio, [](L l) { l.audio.pan.addKeyframe(timeInSeconds(1)); }, false},
        {"name", &Fixture::video, [](L l) { l.name = QStringLiteral("Renamed"); }, false},
        {"label colour", &Fixture::video, [](L l) { l.labelColor = LayerLabelColor::red; }, false},
        {"text", &Fixture::text, [](L l) { l.content = LayerContent::text(textSaying(QStringLiteral("Other"))); },
         false},
        {"shape colour", &Fixture::shape,
         [](L l) { l.content = LayerContent::shape(shapeFilledWith(QMColor::white)); }, false},
        {"solid colour", &Fixture::solid,
         [](L l) {
             l.content = LayerContent::solid({QMColor::white, {9, 9}});
         },
         false},
        {"still moved", &Fixture::image, [](L l) { l.moveTo(timeInSeconds(2)); }, false},
        {"text trimmed", &Fixture::text, [](L l) { l.timeRange.duration = timeInSeconds(1); }, false},
        {"adjustment moved", &Fixture::adjustment, [](L l) { l.timeRange.start = timeInSeconds(3); }, false},
        // Inside a nested composition only switches, timing and sources count.
        {"nested solo", &Fixture::innerAudio, [](L l) { l.isSolo = true; }, false},
        {"nested volume", &Fixture::innerAudio, [](L l) { l.audio.volume.addKeyframe(timeInSeconds(1)); }, false},
        {"nested fade", &Fixture::innerAudio, [](L l) { l.fadeIn = timeInSeconds(1); }, false},
        {"nested echo", &Fixture::innerAudio, [](L l) { l.audio.echoMix = 40; }, false},
        {"nested text moved", &Fixture::innerText, [](L l) { l.timeRange.start = timeInSeconds(1); }, false},

        // What the assembled timeline bakes in.
        {"disabled", &Fixture::text, [](L l) { l.isEnabled = false; }, true},
        {"solo", &Fixture::shape, [](L l) { l.isSolo = true; }, true},
        {"muted", &Fixture::audio, [](L l) { l.audio.isMuted = true; }, true},
        {"source audio off", &Fixture::video, [](L l) { l.usesSourceAudio = false; }, true},
        {"volume keyframe", &Fixture::audio, [](L l) { l.audio.volume.addKeyframe(timeInSeconds(1)); }, true},
        {"volume", &Fixture::audio, [](L l) { l.audio.volume = AnimatedProperty::fromDouble(50); }, true},
        {"fade in", &Fixture::text, [](L l) { l.fadeIn = timeInSeconds(0.5); }, true},
        {"fade out", &Fixture::audio, [](L l) { l.fadeOut = timeInSeconds(0.5); }, true},
        {"normalise gain", &Fixture::audio, [](L l) { l.audio.normalizeGain = 1.5; }, true},
        {"echo delay", &Fixture::audio, [](L l) { l.audio.echoDelayMs = 200; }, true},
        {"echo feedback", &Fixture::audio, [](L l) { l.audio.echoFeedback = 20; }, true},
        {"reverb mix", &Fixture::audio, [](L l) { l.audio.reverbMix = 10; }, true},
        {"reverb decay", &Fixture::audio, [](L l) { l.audio.reverbDecay = 80; }, true},
        {"pitch semitones", &Fixture::audio, [](L l) { l.audio.pitchSemitones = -2; }, true},
        {"pitch cents", &Fixture::audio, [](L l) { l.audio.pitchCents = 5; }, true},
        {"pitch mode", &Fixture::audio, [](L l) { l.audio.pitchMode = AudioPitchMode::linked; }, true},
        {"video moved", &Fixture::video, [](L l) { l.moveTo(timeInSeconds(2)); }, true},
        {"audio trimmed", &Fixture::audio, [](L l) { l.timeRange.duration = timeInSeconds(2); }, true},
        {"source start", &Fixture::video, [](L l) { l.sourceStart = timeInSeconds(0.5); }, true},
        {"nested layer moved", &Fixture::precomposition, [](L l) { l.timeRange.start = timeInSeconds(1); }, true},
        {"text past the end", &Fixture::text, [](L l) { l.timeRange.duration = timeInSeconds(30); }, true},
        {"other asset", &Fixture::image, [](L l) { l.content = LayerContent::image(QUuid::createUuid()); }, true},
        {"nested layer disabled", &Fixture::innerText, [](L l) { l.isEnabled = false; }, true},
        {"nested audio muted", &Fixture::innerAudio, [](L l) { l.audio.isMuted = true; }, true},
        {"nested source audio", &Fixture::innerVideo, [](L l) { l.usesSourceAudio = false; }, true},
        {"nested clip source start", &Fixture::innerVideo, [](L l) { l.sourceStart = timeInSeconds(1); }, true},
    };
    for (const Edit& edit : edits) {
        // A new fixture for each row keeps the edits from adding up. Its identifiers are new as
        // well, so signatures are only comparable within one row.
        Fixture f;
        const CompositionSignature before = f.signature();
        // A row names a layer but not the composition that holds it, so the edit is offered to
        // both. This relies on update leaving a composition alone when the identifier is not among
        // its layers.
        for (const QUuid& composition : {f.mainID, f.nestedID})
            f.editLayer(composition, f.*edit.layer, edit.apply);
        // Equality is expected exactly when the row says nothing changes. The row's name is
        // printed on failure, since all rows share this one line.
        EXPECT_EQ(f.signature() == before, !edit.changes) << edit.what;
    }
}

// The same before-and-after check for edits that reach beyond one layer: the composition's own
// settings, its list of layers, nested compositions and assets.
TEST(CompositionSignatureTest, CompositionAndAssetEdits)
{
    struct Edit {
        const char* what;
        std::function<void(Fixture&)> apply;
        bool changes;
    };
    using F = Fixture&;
    using C = Composition&;
    // Turns a change to one composition into a change to a fixture. The composition is given as a
    // pointer to a member because the fixture, and so the identifier, does not exist until the row
    // runs. The closure captures by value because it outlives this call.
    const auto edit = [](QUuid Fixture::*composition, std::function<void(C)> change) {
        return [=](F f) { f.editComposition(f.*composition, change); };
    };
    // The look row changes many settings at once, so a single one that leaked into the signature
    // would fail it. A width of 1920.7 counts as 1920 and keeps the signature, while a height of
    // 1081 changes it. The frame rate counts for the main composition but not for a nested one,
    // whose size and duration do count.
    const Edit edits[] = {
        {"look",
         edit(&Fixture::mainID,
              [](C c) {
                  c.name = QStringLiteral("Other");
                  c.backgroundColor = QMColor::white;
                  c.isTransparent = true;
                  c.audioSampleRate = 44100;
                  c.markers.push_back(Marker(timeInSeconds(1)));
                  c.workArea = QMTimeRange{timeInSeconds(1), timeInSeconds(2)};
                  c.playheadTime = timeInSeconds(3);
                  c.motionBlurEnabled = true;
              }),
         false},
        {"fractional width", edit(&Fixture::mainID, [](C c) { c.size.width = 1920.7; }), false},
        {"asset renamed",
         [](F f) { f.project.updateAsset(f.videoAsset, [](MediaAsset& a) { a.name = QStringLiteral("Other"); }); },
         false},
        {"nested rate and name",
         edit(&Fixture::nestedID,
              [](C c) {
                  c.name = QStringLiteral("N2");
                  c.frameRate = FrameRate::fps25;
              }),
         false},

        {"layer added",
         edit(&Fixture::mainID, [](C c) { c.insert(Layer(QStringLiteral("T"), LayerContent::text({}), {})); }), true},
        {"layer removed", [](F f) { f.editComposition(f.mainID, [&](C c) { c.remove(f.shape); }); }, true},
        {"layers swapped", [](F f) { f.editComposition(f.mainID, [&](C c) { c.move(f.text, 4); }); }, true},
        {"size", edit(&Fixture::mainID, [](C c) { c.size.height = 1081; }), true},
        {"frame rate", edit(&Fixture::mainID, [](C c) { c.frameRate = FrameRate::fps29_97; }), true},
        {"duration", edit(&Fixture::mainID, [](C c) { c.duration = timeInSeconds(12); }), true},
        {"nested size", edit(&Fixture::nestedID, [](C c) { c.size.width = 1000; }), true},
        {"nested duration", edit(&Fixture::nestedID, [](C c) { c.duration = timeInSeconds(3); }), true},
        {"nested layer added",
         edit(&Fixture::nestedID, [](C c) { c.insert(Layer(QStringLiteral("T"), LayerContent::text({}), {})); }),
         true},
        {"two levels down", edit(&Fixture::innerNestedID, [](C c) { c.layers.mutableAt(0).isEnabled = false; }), true},
        {"nested removed", [](F f) { f.project.compositions.erase(1); }, true},
        {"footage path",
         [](F f) { f.project.updateAsset(f.videoAsset, [](MediaAsset& a) { a.path = QStringLiteral("/m/o.mov"); }); },
         true},
        {"still path",
         [](F f) { f.project.updateAsset(f.imageAsset, [](MediaAsset& a) { a.path = QStringLiteral("/m/o.png"); }); },
         true},
        {"asset removed", [](F f) { f.project.assets.erase(f.project.assets.begin() + 1); }, true},
    };
    for (const Edit& edit : edits) {
        Fixture f;
        const CompositionSignature before = f.signature();
        edit.apply(f);
        EXPECT_EQ(f.signature() == before, !edit.changes) << edit.what;
    }
}

// With no layers the text is only the identifier and the three settings, so it can be compared
// whole.
TEST(CompositionSignatureTest, EmptyCompositionHasFourPartsWithAtLeastOneFrame)
{
    const QMProject project = QMProject::make({});
    struct Case {
        QMSize size;
        FrameRate rate;
        QMTime duration;
        QString expected; // after the identifier
    };
    // Sizes lose their fraction towards zero: 1920.7 gives 1920 and -3.9 gives -3. Values with no
    // sensible whole form, 1e300 and not-a-number, are written as doubles. The duration is raised
    // to one frame at least: zero at 30000/1001 frames a second becomes 1001/30000 = 0.0333… s,
    // and 1 ms at 25 frames a second becomes 0.04 s.
    const Case cases[] = {
        {{1920.7, 1080}, FrameRate::fps30, timeInSeconds(10), QStringLiteral("|1920x1080|30/1|10.0")},
        {{-3.9, 2}, FrameRate::fps29_97, QMTime::zero, QStringLiteral("|-3x2|30000/1001|0.03336666666666667")},
        {{1e300, std::numeric_limits<double>::quiet_NaN()},
         FrameRate::fps25,
         QMTime(1, 1000),
         QStringLiteral("|1e+300xnan|25/1|0.04")},
    };
    for (const Case& c : cases) {
        const Composition composition =
            Composition::make({.size = c.size, .frameRate = c.rate, .duration = c.duration});
        EXPECT_EQ(CompositionSignature(composition, project).text(), uuid(composition.id) + c.expected);
    }
}

// Pins the position of each field, first in full for the video layer, then by count for the other
// kinds, then through the nested text. A field added to or moved in the signature has to be
// carried through all three.
TEST(CompositionSignatureTest, LayerPartsHaveTheFieldsOfTheirKind)
{
    Fixture f;
    // A source start of 0.25 gives that field a value no other field of the layer has. Left at
    // zero it would look like the fades and several audio fields, and a swap could pass unseen.
    f.edit(f.video, [](Layer& l) { l.sourceStart = timeInSeconds(0.25); });
    const std::vector<QStringList> layers = layerFields(f.signature());
    // Stops the test here if the count is wrong, because the code below indexes the layers
    // directly.
    ASSERT_EQ(layers.size(), 8u);

    const QStringList& video = layers[0];
    ASSERT_EQ(video.size(), 23);
    EXPECT_EQ(video[0], uuid(f.video));
    EXPECT_EQ(video.mid(1, 5), QStringList({QStringLiteral("video"), QStringLiteral("1"), QStringLiteral("0"),
                                            QStringLiteral("1"), QStringLiteral("0")}));
    // The animated volume is represented by a hash rather than by its keyframes, written as a
    // signed 64-bit number. The expectation takes it from the layer itself, so it holds whatever
    // the hash function yields.
    EXPECT_EQ(video[6], QString::number(qint64(hashOf(f.main().layers[0].audio.volume))));
    // Fields 7 to 17 are the fades and audio settings; echo mix, for one, is field 10. Then come
    // the start 1.0, the duration 3.0 and the source start 0.25, and last the asset's identifier
    // and path, which makes 7 + 16 = 23 fields.
    EXPECT_EQ(video.mid(7),
              QStringList({QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("1.0"), QStringLiteral("0.0"),
                           QStringLiteral("180.0"), QStringLiteral("35.0"), QStringLiteral("0.0"),
                           QStringLiteral("50.0"), QStringLiteral("0.0"), QStringLiteral("0.0"),
                           QStringLiteral("keepDuration"), QStringLiteral("1.0"), QStringLiteral("3.0"),
                           QStringLiteral("0.25"), uuid(f.videoAsset), QStringLiteral("/media/clip.mov")}));

    // Every kind has the first 18 fields. The image adds its asset's identifier and path, giving
    // 20. Video, audio and nested compositions add start, duration and source start before two
    // source fields, giving 23. Text, shape, solid and adjustment layers stop at 18, which is why
    // moving them inside the composition leaves the signature equal.
    const int counts[] = {23, 23, 20, 18, 18, 18, 18, 23};
    const char* kinds[] = {"video", "audio", "image", "text", "shape", "solid", "adjustment", "precomposition"};
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i].size(), counts[i]) << kinds[i];
        EXPECT_EQ(layers[i][1], QLatin1String(kinds[i]));
    }
    EXPECT_EQ(layers[2].mid(18), QStringList({uuid(f.imageAsset), QStringLiteral("/media/still.png")}));

    // The nested composition: identifier, then its own fields joined by "/"
    // and each of its layers' fields by ",", the next level again inside.
    const QStringList& nested = layers[7];
    EXPECT_EQ(nested[21], uuid(f.nestedID));
    const Composition& inner = *f.project.composition(f.innerNestedID);
    // Inside a nested composition a layer writes fewer fields: identifier, kind, three switches,
    // start, duration, source start and source. There is no solo switch and no volume or fade,
    // which agrees with the nested edits that keep the signature in the first test.
    const QString innerFingerprint = QStringLiteral("640x360/10.0/%1,video,1,1,0,0.0,2.0,0.0,%2,/media/clip.mov")
                                         .arg(uuid(inner.layers[0].id), uuid(f.videoAsset));
    // Only the two ends of the nested text are checked. The start shows size, duration and the
    // first layer, closed by the "/" before the next one; the end shows the innermost
    // composition's text standing in its layer's last field.
    EXPECT_TRUE(nested[22].startsWith(QStringLiteral("1280x720/10.0/%1,video,1,1,0,0.0,4.0,0.0,%2,/media/clip.mov/")
                                          .arg(uuid(f.innerVideo), uuid(f.videoAsset))))
        << qPrintable(nested[22]);
    EXPECT_TRUE(nested[22].endsWith(QStringLiteral(",precomposition,1,1,0,0.0,4.0,0.0,") + innerFingerprint))
        << qPrintable(nested[22]);
}

// A reference that cannot be resolved still fills its fields, so the field positions hold. An
// asset that is gone writes "missing" in place of its path; a composition that is gone writes its
// identifier again in place of its contents.
TEST(CompositionSignatureTest, AbsentAssetsAndCompositionsLeaveMarkers)
{
    Fixture f;
    f.project.assets.clear();
    f.project.compositions.erase(1); // the nested one
    const std::vector<QStringList> layers = layerFields(f.signature());
    EXPECT_EQ(layers[0].mid(21), QStringList({uuid(f.videoAsset), QStringLiteral("missing")}));
    EXPECT_EQ(layers[2].mid(18), QStringList({uuid(f.imageAsset), QStringLiteral("missing")}));
    EXPECT_EQ(layers[7].mid(21), QStringList({uuid(f.nestedID), uuid(f.nestedID)}));
}

// Numbers are compared as text, so each double needs one exact spelling. A whole number keeps
// ".0", very large and very small values take an exponent of at least two digits, and no digits
// are lost.
TEST(CompositionSignatureTest, DoublesAreTheShortestTextThatReadsBack)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {2, "2.0"},
        {-0.5, "-0.5"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {1e-5, "1e-05"},
        {1e-7, "1e-07"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {1e20, "1e+20"},
        {-0.0, "-0.0"},
        // Whole numbers, on both sides of the largest the fast road takes.
        {0, "0.0"},
        {-7, "-7.0"},
        {0x1p53, "9007199254740992.0"},
        {0x1p53 + 2, "9007199254740994.0"},
        {-0x1p54, "-18014398509481984.0"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Any double field would do as a carrier. This one is the echo mix of the text layer, read
        // back as layer 3, field 10.
        f.edit(f.text, [&](Layer& l) { l.audio.echoMix = c.value; });
        const QString written = layerFields(f.signature())[3][10];
        EXPECT_EQ(written, QLatin1String(c.expected)) << c.expected;
        // Reading back proves that no precision was lost, but cannot tell -0.0 from 0.0, since the
        // two compare equal. The text comparison above covers the sign.
        EXPECT_EQ(written.toDouble(), c.value) << c.expected;
    }
}

namespace {

// `count` compositions, each holding an audio layer and nesting the next
// one `fanOut` times; their identifiers, the first being the active one.
std::vector<QUuid> nestingChain(QMProject& project, int count, int fanOut)
{
    // All identifiers are made first, because composition i refers to composition i + 1 before
    // that one has been built.
    std::vector<QUuid> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(QUuid::createUuid());
    for (int i = 0; i < count; ++i) {
        Composition c = Composition::make({.id = ids[size_t(i)]});
        // The audio layer carries a null asset identifier, and this function adds no assets to the
        // project. It gives each composition, even the last, a layer that nests nothing.
        c.insert(Layer(QStringLiteral("Clip"), LayerContent::audio(QUuid()), {timeInSeconds(0), timeInSeconds(1)}));
        // The last composition nests nothing, which ends the chain. With count 2 and fanOut 10 the
        // first holds ten layers that all refer to the second.
        if (i + 1 < count) {
            for (int n = 0; n < fanOut; ++n)
                c.insert(Layer(QStringLiteral("N"), LayerContent::precomposition(ids[size_t(i + 1)]),
                               {timeInSeconds(0), timeInSeconds(1)}));
        }
        project.addComposition(c, i == 0);
    }
    return ids;
}

} // namespace

// Nineteen compositions in a single line, so that there are two beyond the last one expanded. An
// edit below the limit must keep the signature, and one at the limit must change it.
TEST(CompositionSignatureTest, NestingIsExpandedSixteenLevelsDown)
{
    QMProject project = QMProject::make({});
    const std::vector<QUuid> ids = nestingChain(project, 19, 1);
    // Reads the project each time it is called, so the same lambda gives the signature after each
    // edit below.
    const auto signature = [&] { return CompositionSignature(*project.composition(ids[0]), project); };
    const CompositionSignature before = signature();

    // ids[1] is at depth 0, so ids[16] is the last one expanded and ids[17]
    // is written as its identifier alone.
    EXPECT_TRUE(before.text().contains(uuid(ids[17])));
    EXPECT_FALSE(before.text().contains(uuid(ids[18])));
    // ids[17] contributes only its identifier, so switching off a layer in it is invisible. The
    // same edit in ids[16], at depth 15 and thus the sixteenth level, has to show.
    project.updateComposition(ids[17], [](Composition& c) { c.layers.mutableAt(0).isEnabled = false; });
    EXPECT_EQ(signature(), before);
    project.updateComposition(ids[16], [](Composition& c) { c.layers.mutableAt(0).isEnabled = false; });
    EXPECT_NE(signature(), before);
}

TEST(CompositionSignatureTest, CyclesAndWideNestingStayBounded)
{
    // A composition that holds itself ten times, and two that hold each
    // other: each composition is expanded once on any nesting path.
    QMProject selfHolding = QMProject::make({});
    Composition self = Composition::make({});
    for (int n = 0; n < 10; ++n)
        self.insert(
            Layer(QStringLiteral("Me"), LayerContent::precomposition(self.id), {timeInSeconds(0), timeInSeconds(1)}));
    selfHolding.addComposition(self);
    const QString selfText = CompositionSignature(self, selfHolding).text();
    // The composition being signed counts as already on the path, so each of its ten references to
    // itself stops at once with one marker.
    EXPECT_EQ(selfText.count(QStringLiteral("!cycle")), 10);

    QMProject pair = QMProject::make({});
    const std::vector<QUuid> ids = nestingChain(pair, 2, 10);
    // The second composition refers back to the first. It is expanded ten times, once for each
    // layer that nests it, and each expansion meets one cycle: 10 × 1 = 10 markers.
    pair.updateComposition(ids[1], [&](Composition& c) {
        c.insert(
            Layer(QStringLiteral("Back"), LayerContent::precomposition(ids[0]), {timeInSeconds(0), timeInSeconds(1)}));
    });
    const QString pairText = CompositionSignature(*pair.composition(ids[0]), pair).text();
    EXPECT_EQ(pairText.count(QStringLiteral("!cycle")), 10);

    // Seventeen compositions each nesting the next ten times would expand
    // 10^16 occurrences: the expansion stops at the cap, the same way every time.
    QMProject wide = QMProject::make({});
    const std::vector<QUuid> wideIDs = nestingChain(wide, 17, 10);
    const Composition& top = *wide.composition(wideIDs[0]);
    const CompositionSignature first(top, wide);
    // Where the expansion stops must depend only on the project. If it varied between two
    // signings, an unchanged composition would compare as changed.
    EXPECT_EQ(first, CompositionSignature(top, wide));
    // A generous ceiling of 2000 characters for each allowed expansion. It proves the text is
    // bounded by the cap rather than by the 10^16 occurrences, without fixing its exact length.
    EXPECT_LT(first.text().size(), qsizetype(CompositionSignature::maximumNestedExpansions) * 2000);
    EXPECT_TRUE(first.text().contains(QStringLiteral("!capped")));
}

// The signer keeps the parts of layers it signed before; whatever changed
// in between, what it writes is what a fresh signing writes.
TEST(CompositionSignatureTest, ASignerWritesWhatAFreshSigningWrites)
{
    struct Step {
        const char* what;
        std::function<void(Fixture&)> apply;
    };
    // The steps run in this order on one fixture and one signer, so each starts from what the
    // earlier ones left. The shape layer, for example, is given solo before a later step removes
    // it, and later duplications work on a list that has already grown. Moving a step changes what
    // those after it test.
    const Step steps[] = {
        {"nothing", [](Fixture&) {}},
        {"the playhead",
         [](Fixture& f) { f.editComposition(f.mainID, [](Composition& c) { c.playheadTime = timeInSeconds(2); }); }},
        {"a layer's switch", [](Fixture& f) { f.edit(f.text, [](Layer& l) { l.isEnabled = false; }); }},
        {"a layer's look", [](Fixture& f) { f.edit(f.video, [](Layer& l) { l.name = QStringLiteral("V"); }); }},
        {"the look of the layer that nests a composition",
         [](Fixture& f) { f.edit(f.precomposition, [](Layer& l) { l.name = QStringLiteral("P"); }); }},
        {"a look and a switch at once",
         [](Fixture& f) {
             // Both edits happen between two signings, so the signer meets a layer whose part
             // stays the same and one whose part changes in the same pass.
             f.editComposition(f.mainID, [&](Composition& c) {
                 c.update(f.image, [](Layer& l) { l.name = QStringLiteral("I"); });
                 c.update(f.shape, [](Layer& l) { l.isSolo = true; });
             });
         }},
        {"the composition's length",
         [](Fixture& f) { f.editComposition(f.mainID, [](Composition& c) { c.duration = timeInSeconds(30); }); }},
        {"a look again after a change",
         [](Fixture& f) { f.edit(f.text, [](Layer& l) { l.name = QStringLiteral("T"); }); }},
        {"a layer in the nested composition",
         [](Fixture& f) {
             // The main composition's own layers are untouched here, yet the part of the layer
             // that nests this composition changes. A kept part therefore cannot be reused on the
             // strength of its layer alone. The media path in the next step puts the same demand
             // on assets.
             f.editLayer(f.nestedID, f.innerVideo, [](Layer& l) { l.sourceStart = timeInSeconds(1); });
         }},
        {"a media file's path",
         [](Fixture& f) {
             f.project.updateAsset(f.videoAsset, [](MediaAsset& a) { a.path = QStringLiteral("/media/other.mov"); });
         }},
        {"a new layer on top",
         [](Fixture& f) {
             f.editComposition(f.mainID, [](Composition& c) {
                 // Inserting at index 0 pushes every other layer down by one, so parts kept by
                 // position would be paired with the wrong layers.
                 c.insert(Layer(QStringLiteral("New"), LayerContent::text(TextContent()),
                                {timeInSeconds(0), timeInSeconds(1)}),
                          0);
             });
         }},
        {"a layer moved down",
         [](Fixture& f) { f.editComposition(f.mainID, [&](Composition& c) { c.move(f.audio, 5); }); }},
        {"a layer removed",
         [](Fixture& f) { f.editComposition(f.mainID, [&](Composition& c) { c.remove(f.shape); }); }},
        {"every layer duplicated, each copy above its layer",
         [](Fixture& f) {
             f.editComposition(f.mainID, [](Composition& c) {
                 // The identifiers are collected before the call, since duplicating changes the
                 // list being walked.
                 std::vector<QUuid> ids;
                 for (const Layer& layer : c.layers)
                     ids.push_back(layer.id);
                 c.duplicateLayers(ids);
             });
         }},
        {"a solo layer with a negative zero in its audio, duplicated",
         [](Fixture& f) {
             f.edit(f.audio, [](Layer& l) {
                 l.isSolo = true;
                 // Negative zero equals zero when compared as a number but is written "-0.0"
                 // instead of "0.0". Reusing text because two values compare equal would give the
                 // wrong spelling.
                 l.audio.pitchCents = -0.0;
             });
             f.editComposition(f.mainID, [&](Composition& c) { c.duplicateLayers({f.audio, f.precomposition}); });
         }},
        {"layers inserted beside others that they differ from after the lead",
         [](Fixture& f) {
             f.editComposition(f.mainID, [&](Composition& c) {
                 const size_t at = *c.indexOf(f.video);
                 std::vector<std::pair<size_t, Layer>> inserted;
                 // Each change makes one altered copy of the video layer and one plain copy, both
                 // with new identifiers: five changes, ten new layers. The copies share most of
                 // their fields with their neighbours and differ in a single one, so a part
                 // borrowed from a similar layer must still be corrected in that field.
                 for (const auto& change : std::vector<std::function<void(Layer&)>>{
                          [](Layer& l) { l.fadeIn = timeInSeconds(0.5); }, [](Layer& l) { l.audio.pitchCents = -0.0; },
                          [](Layer& l) { l.sourceStart = timeInSeconds(0.25); },
                          [&](Layer& l) { l.content = LayerContent::video(f.audioAsset); },
                          [](Layer& l) { l.audio.volume = AnimatedProperty::fromDouble(50); }}) {
                     Layer copy = c.layers[at];
                     copy.id = QUuid::createUuid();
                     change(copy);
                     inserted.emplace_back(at, std::move(copy));
                     inserted.emplace_back(at + 1, c.layers[at]);
                     inserted.back().second.id = QUuid::createUuid();
                 }
                 c.layers.insertAll(std::move(inserted));
             });
         }},
        {"the canvas size",
         [](Fixture& f) { f.editComposition(f.mainID, [](Composition& c) { c.size = QMSize(640, 480); }); }},
    };
    // Fixture and signer live outside the loop on purpose. A new signer for each step would have
    // nothing kept from before, and the test would compare fresh signings with each other.
    Fixture f;
    CompositionSignature::Signer signer;
    for (const Step& step : steps) {
        const CompositionSignature before = CompositionSignature(f.main(), f.project);
        step.apply(f);
        const CompositionSignature fresh(f.main(), f.project);
        const CompositionSignature signed_ = signer.sign(f.main(), f.project);
        // The text is compared first and the signature object after it, so that a signer with the
        // right text but an object that compares differently is caught as well.
        EXPECT_EQ(signed_.text(), fresh.text()) << step.what;
        EXPECT_EQ(signed_, fresh) << step.what;
        // Signing again with nothing changed in between must repeat the result, so a signing may
        // not disturb what the signer has kept.
        EXPECT_EQ(signer.sign(f.main(), f.project), fresh) << step.what;
        // The signer's result must also agree with a signature from before the step exactly as a
        // fresh one does, since telling changed from unchanged is what callers compare signatures
        // for.
        EXPECT_EQ(signed_ == before, fresh == before) << step.what;
    }

    // Near the cap on nested expansions the parts are written afresh.
    QMProject wide = QMProject::make({});
    // Six compositions with ten nestings each would take 10 + 100 + 1000 + 10000 + 100000 = 111110
    // expansions in full. One more layer nesting ids[1] brings 11111 more, and the text after that
    // insertion is shown to hold the cap's marker.
    const std::vector<QUuid> ids = nestingChain(wide, 6, 10);
    CompositionSignature::Signer wideSigner;
    EXPECT_EQ(wideSigner.sign(*wide.composition(ids[0]), wide), CompositionSignature(*wide.composition(ids[0]), wide));
    wide.updateComposition(ids[0], [&](Composition& c) {
        c.insert(
            Layer(QStringLiteral("N"), LayerContent::precomposition(ids[1]), {timeInSeconds(0), timeInSeconds(1)}), 0);
    });
    // Once the cap is in play, a layer's text depends on how many expansions the layers before it
    // have used. The new layer at the top shifts that count for those below, so their earlier
    // parts may no longer be right.
    const CompositionSignature capped = wideSigner.sign(*wide.composition(ids[0]), wide);
    EXPECT_TRUE(capped.text().contains(QStringLiteral("!capped")));
    EXPECT_EQ(capped.text(), CompositionSignature(*wide.composition(ids[0]), wide).text());
    // A look edit after a signing that met the cap is written afresh too.
    wide.updateComposition(ids[0], [&](Composition& c) {
        c.update(c.layers[3].id, [](Layer& l) { l.name = QStringLiteral("Renamed"); });
    });
    EXPECT_EQ(wideSigner.sign(*wide.composition(ids[0]), wide).text(),
              CompositionSignature(*wide.composition(ids[0]), wide).text());
    // Copies of nesting layers count their expansions as written afresh.
    wide.updateComposition(ids[0], [&](Composition& c) {
        // Duplicating all twelve layers doubles the nesting ones from 11 to 22. The copies have to
        // use up the allowance just as their originals do, or the marker would appear in a
        // different place than in a fresh signing.
        std::vector<QUuid> all;
        for (const Layer& layer : c.layers)
            all.push_back(layer.id);
        c.duplicateLayers(all);
    });
    EXPECT_EQ(wideSigner.sign(*wide.composition(ids[0]), wide).text(),
              CompositionSignature(*wide.composition(ids[0]), wide).text());
}
