// The project as the model reads it: the rules text, the summary of small
// projects built in code, and the float text its numbers are written in.

#include "assistant/AssistantFixtures.h"

#include "assistant/engine/AIProjectContext.h"
#include "assistant/engine/AITextForms.h"
#include "effects/BehaviorCatalog.h"
#include "effects/EffectCatalog.h"
#include "platform/text/FloatText.h"

#include <cmath>

namespace {

// The number is padded to twelve decimal digits, so exampleID(2) ends in 000000000002. Fixed
// identifiers let the expected lines below be written out in full, where the random ones of other
// layers have to be filled in with identifierText.
QUuid exampleID(int n)
{
    return QUuid::fromString(QStringLiteral("6F1C2A4E-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The split keeps empty parts, so a blank line of the summary is an empty string in the list and
// counts in every index and every mid() used below.
QStringList summaryLines(const QMProject& project)
{
    return AIProjectContext::build(project).split(QLatin1Char('\n'));
}

// The lines of the summary from the one that starts with `first`, `count` of them.
QStringList linesFrom(const QStringList& lines, const QString& first, qsizetype count)
{
    // indexOf compares whole entries, so `first` has to be the complete line, such as "layers
    // (4):" with its count, and not just its beginning.
    const qsizetype at = lines.indexOf(first);
    EXPECT_GE(at, 0) << first.toStdString();
    // A missing line gives an empty list after the failed expectation, and mid() gives fewer than
    // `count` lines when the summary ends early. A caller that indexes the result depends on its
    // length.
    return at < 0 ? QStringList() : lines.mid(at, count);
}

} // namespace

TEST(AIProjectContextTest, TheRulesComeFirstByteForByte)
{
    // Two of the dashes end a literal and the digits after them start the next one. A hex escape
    // takes in as many hex digits as follow it, so "\x93" written directly before "100" would be
    // read as one much larger escape. The compiler joins the pieces only after the escapes are
    // read.
    const QByteArray rules =
        "You are Quillmoor\xE2\x80\x99s composition assistant. You edit the open project using tools.\n"
        "\n"
        "Rules:\n"
        "- Prefer tools over prose when changing the project.\n"
        "- Use existing media from the library (add_media_layer) \xE2\x80\x94 never invent file paths.\n"
        "- Keep layer counts reasonable; do not spam layers.\n"
        "- After edits, briefly confirm what you did.\n"
        "- Times are in seconds. Scale is percent (100 = 100%). Opacity is 0\xE2\x80\x93"
        "100.\n"
        "- Position is the layer's anchor in composition pixels with the origin at the\n"
        "  BOTTOM-LEFT: y increases upwards, so the top edge of a 1080-high composition is y=1080\n"
        "  and the centre is (width/2, height/2).\n"
        "- To animate, call add_keyframe for each property at two or more times (e.g. opacity 0 at\n"
        "  0 s and 100 at 1 s for a fade-in, or position at start and end for a move). Behaviors\n"
        "  are ready-made animations; prefer them for common moves.\n"
        "- Transparent output: set update_composition transparent=true when the user wants\n"
        "  the background see-through (they can then export ProRes 4444 / HEVC with alpha).\n"
        "- Effect parameters: use the ids listed under Available effects; bools take true/false,\n"
        "  colours take {r,g,b,a} in 0\xE2\x80\x93"
        "1.\n"
        "\n"
        "Current project state:\n";
    // The length is in UTF-8 bytes, not characters: the curly apostrophe and each dash take three
    // bytes. It checks the literal above on its own, so an accidental edit shows here before the
    // prompt is compared with it.
    EXPECT_EQ(rules.size(), 1159);
    const QMProject project = QMProject::starter();
    // The prompt is turned into UTF-8 first so that left() and mid() cut at byte positions, the
    // same unit as rules.size().
    const QByteArray prompt = AIProjectContext::systemPrompt(project).toUtf8();
    EXPECT_EQ(prompt.left(rules.size()), rules);
    // Everything past the rules has to equal the summary exactly, so no separator or extra blank
    // line may come between the two. The newline that ends the rules is the only one there.
    EXPECT_EQ(prompt.mid(rules.size()), AIProjectContext::build(project).toUtf8());
    // Nothing after the last behaviour.
    EXPECT_TRUE(prompt.endsWith(BehaviorCatalog::all().back().id.toUtf8()));
}

TEST(AIProjectContextTest, TheActiveCompositionIsDescribedLayerByLayer)
{
    // This layer is given what the summary shows only on demand: a blend mode other than normal,
    // and keyframes. Opacity is keyed before position, yet the expected line reads
    // animated=[position,opacity], so the order is the summary's own and not that of the edits.
    Layer title(QStringLiteral("Title"), LayerContent::text(TextContent()),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)), std::nullopt, exampleID(2));
    title.blendMode = QMBlendMode::screen;
    title.transform.opacity.upsertKeyframe(PropertyValue::fromDouble(0), QMTime::zero, std::nullopt, std::nullopt);
    title.transform.position.upsertKeyframe(PropertyValue::fromPoint({1, 2}), QMTime::fromSeconds(1), std::nullopt,
                                            std::nullopt);
    // The video layer refers to its media by exampleID(4), the identifier given to the asset
    // further down. It keeps the normal blend mode and has no keyframes, so its line has neither
    // blend= nor animated=.
    Layer intro(QStringLiteral("Intro"), LayerContent::video(exampleID(4)),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(12.5)), std::nullopt, exampleID(3));
    intro.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian"), true, {}, exampleID(5)));
    // Only the identifier and the name are set. The size, duration, frame rate, editing mode and
    // background in the expected lines are therefore the defaults of Composition::make.
    Composition main = Composition::make({.id = exampleID(1), .name = QStringLiteral("Main")});
    main.layers.push_back(title);
    main.layers.push_back(intro);
    MediaAsset asset = videoAsset(QStringLiteral("Intro"), 12.5);
    asset.id = exampleID(4);
    // Only the last part of the path may reach the model: the library line below says
    // file=intro.mov and leaves out the folder.
    asset.path = QStringLiteral("/footage/intro.mov");

    const QStringList expected{
        QStringLiteral("## Project"),
        QStringLiteral("Compositions: 1"),
        QStringLiteral("Media assets: 1"),
        QString(),
        QStringLiteral("## Active composition"),
        QStringLiteral("id: 6F1C2A4E-0000-4000-8000-000000000001"),
        QStringLiteral("name: Main"),
        QStringLiteral("size: 1920x1080"),
        QStringLiteral("transparent_background: false"),
        QStringLiteral("editing_mode: layers"),
        QStringLiteral("duration_seconds: 10.0"),
        QStringLiteral("frame_rate: 30 fps"),
        QStringLiteral("layers (2):"),
        QStringLiteral("- id=6F1C2A4E-0000-4000-8000-000000000002 name=\"Title\" kind=text start=0.0 duration=5.0 "
                       "blend=screen animated=[position,opacity]"),
        QStringLiteral("- id=6F1C2A4E-0000-4000-8000-000000000003 name=\"Intro\" kind=video start=0.0 duration=12.5 "
                       "asset_id=6F1C2A4E-0000-4000-8000-000000000004 "
                       "effects=[blur.gaussian@6F1C2A4E-0000-4000-8000-000000000005]"),
        QString(),
        QStringLiteral("## Media library"),
        QStringLiteral("- id=6F1C2A4E-0000-4000-8000-000000000004 name=\"Intro\" kind=video file=intro.mov 1920x1080 "
                       "duration=12.5s"),
        QString(),
        QStringLiteral("## Available effects (id: parameter ids with type and range)"),
        QStringLiteral("- blur.gaussian [Blur & Sharpen]: radius=number 0.0\u2026200.0, spread=bool"),
    };
    // The real summary goes on with the rest of the effect catalogue, so just its beginning is
    // compared. The expected part has 21 lines and ends with the first effect.
    const QStringList lines = summaryLines(projectWith({main}, {asset}));
    EXPECT_EQ(lines.mid(0, expected.size()), expected);

    // One line per effect, then the blend modes and behaviours.
    const qsizetype effects = expected.size() - 1;
    // `effects` is the index of the first effect line, here 20. Adding the size of the catalogue
    // steps over one line per effect and lands on the blank line before the blend modes, so new
    // effects do not break this check.
    EXPECT_EQ(lines.mid(effects + qsizetype(EffectCatalog::all().size()), 3),
              (QStringList{QString(), QStringLiteral("## Blend modes"),
                           QStringLiteral("normal, multiply, screen, overlay, softLight, hardLight, darken, lighten, "
                                          "difference, add")}));
    // The heading is the last line but one, so the behaviour identifiers share a single line. A
    // list with one behaviour per line would fail here.
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("## Available behavior ids"));
}

TEST(AIProjectContextTest, LayerLinesShowOnlyWhatApplies)
{
    Composition nested = Composition::make({.name = QStringLiteral("Lower Third")});
    // The two numbers are the start and the duration, which come out as start=1.5 duration=2.0.
    // The layer made without them below shows 0.0 and 5.0.
    Layer plain = textLayer(QStringLiteral("Plain"), 1.5, 2);
    Layer cropped = textLayer(QStringLiteral("Cropped"));
    // Keyframes outside the transform do not make it "animated".
    cropped.textReveal.upsertKeyframe(PropertyValue::fromDouble(0), QMTime::zero, std::nullopt, std::nullopt);
    // The flag is false here and true for the blur in the test above, yet the effect is listed in
    // the same form. The line does not tell the two apart.
    cropped.effects.push_back(EffectInstance(QStringLiteral("sharpen"), false, {}, exampleID(9)));
    // A layer that shows another composition is listed under that composition's name, "Lower
    // Third", and not under its own. The next layer points at a random identifier that names no
    // composition, so there its own name has to serve.
    Layer found(QStringLiteral("Own name"), LayerContent::precomposition(nested.id),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)));
    Layer missing(QStringLiteral("Own name"), LayerContent::precomposition(QUuid::createUuid()),
                  QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)));
    // A whole rate is written plainly, as in "30 fps" above, while this one is written with three
    // decimals as 29.970.
    Composition main = Composition::make({.frameRate = FrameRate::fps29_97});
    for (Layer layer : {plain, cropped, found, missing})
        main.layers.push_back(layer);

    const QStringList lines = summaryLines(projectWith({main, nested}));
    // Five lines are the heading and its four layers, and mid(1) drops the heading. The size is
    // asserted next because the checks after it index the list.
    const QStringList layers = linesFrom(lines, QStringLiteral("layers (4):"), 5).mid(1);
    ASSERT_EQ(layers.size(), 4);
    EXPECT_EQ(layers[0],
              QStringLiteral("- id=%1 name=\"Plain\" kind=text start=1.5 duration=2.0").arg(identifierText(plain.id)));
    EXPECT_EQ(layers[1], QStringLiteral("- id=%1 name=\"Cropped\" kind=text start=0.0 duration=5.0 "
                                        "effects=[sharpen@6F1C2A4E-0000-4000-8000-000000000009]")
                             .arg(identifierText(cropped.id)));
    EXPECT_TRUE(layers[2].contains(QStringLiteral("name=\"Lower Third\" kind=precomposition")));
    EXPECT_TRUE(layers[3].contains(QStringLiteral("name=\"Own name\" kind=precomposition")));
    EXPECT_TRUE(lines.contains(QStringLiteral("frame_rate: 29.970 fps")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Compositions: 2")));
}

TEST(AIProjectContextTest, ProjectsWithoutCompositionsTracksOrMedia)
{
    // Without a composition the notice follows the counts directly, with no blank line and no
    // heading of its own. The media section still appears and says that it is empty.
    const QStringList none = summaryLines(projectWithoutCompositions());
    EXPECT_EQ(none.mid(0, 7), (QStringList{QStringLiteral("## Project"), QStringLiteral("Compositions: 0"),
                                           QStringLiteral("Media assets: 0"), QStringLiteral("No active composition."),
                                           QString(), QStringLiteral("## Media library"), QStringLiteral("(empty)")}));

    // The mode is set after make() on purpose. Passing it to make(), as is done further down, also
    // creates the tracks V3, V2, V1 and A1, and the empty track list would then go untested.
    Composition sequence = Composition::make({.name = QStringLiteral("Cut")});
    sequence.editingMode = EditingMode::sequence; // and no tracks
    const QStringList bare = summaryLines(projectWith({sequence}));
    EXPECT_TRUE(
        bare.contains(QStringLiteral("editing_mode: sequence (tracks: ; clips on a track never overlap "
                                     "\u2014 new clips go after the last one)")));

    const QStringList tracks = summaryLines(projectWith({Composition::make({.editingMode = EditingMode::sequence})}));
    EXPECT_TRUE(
        tracks.contains(QStringLiteral("editing_mode: sequence (tracks: V3,V2,V1,A1; clips on a track never "
                                       "overlap \u2014 new clips go after the last one)")));

    // An active identifier that names no composition: the first is described.
    QMProject project = projectWith(
        {Composition::make({.name = QStringLiteral("First")}), Composition::make({.name = QStringLiteral("Second")})});
    project.activeCompositionID = QUuid::createUuid();
    EXPECT_TRUE(summaryLines(project).contains(QStringLiteral("name: First")));
}

TEST(AIProjectContextTest, EightyAssetsAreListedAndTheRestCounted)
{
    // 80 is the longest list shown in full and 81 is the first that is cut, so the pair pins both
    // sides of the limit.
    for (const int count : {80, 81}) {
        std::vector<MediaAsset> assets;
        for (int i = 0; i < count; ++i)
            assets.push_back(imageAsset(QStringLiteral("still %1").arg(i)));
        const QStringList lines = summaryLines(projectWith({Composition::make({})}, assets));
        // The heading is at index 0 and the assets at 1 to 80, so index 80 holds "still 79". Index
        // 81 is the line after the list: the count of the rest for 81 assets, or the blank line
        // before the next section for 80.
        const QStringList library = linesFrom(lines, QStringLiteral("## Media library"), 83);
        EXPECT_TRUE(library[80].startsWith(QStringLiteral("- id=")));
        EXPECT_TRUE(
            library[80].endsWith(QStringLiteral(" name=\"still 79\" kind=image file=still 79.png 800x600 "
                                                "duration=5.0s")));
        EXPECT_EQ(library[81], count == 81 ? QStringLiteral("\u2026 1 more") : QString());
        // The count at the top stays the full total, so the model can tell that the list below it
        // was shortened.
        EXPECT_TRUE(lines.contains(QStringLiteral("Media assets: %1").arg(count)));
    }
}

TEST(AIProjectContextTest, FloatTextIsShortestWithItsNotationRanges)
{
    // The cases sit around the changes of notation. 0.0001 is written out and 0.00001 becomes
    // 1e-05; 2 to the power 53, with sixteen digits, is written out and 1e16 becomes 1e+16. Whole
    // numbers that are written out get ".0", and the exponent has at least two digits.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0.0"},         {10, "10.0"},
        {0.5, "0.5"},       {1.0 / 30, "0.03333333333333333"},
        {1.01, "1.01"},     {0.0001, "0.0001"},
        {0.00001, "1e-05"}, {0.000025, "2.5e-05"},
        {-3, "-3.0"},       {std::ldexp(1.0, 53), "9007199254740992.0"},
        {1e16, "1e+16"},    {1920.7, "1920.7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortestFloatText(c.value), QLatin1String(c.text)) << c.text;
}
