/*
 * Builds one list of built-in presets on first use and answers every query from it: the named
 * accessors index it by enumerator, grouped() copies it into sections, and matching() scans it for
 * a canvas size. The order of the list therefore carries meaning twice, as the index behind the
 * accessors and as the priority between presets of equal size. makeComposition() turns a preset,
 * built-in or custom, into a new composition.
 */
#include "model/project/CompositionPreset.h"

#include "model/animation/Rounding.h"

#include <QCoreApplication>

namespace {

using Group = CompositionPreset::Group;

// Positions in the list of all(), in exactly the same order: hd1080 has the value 13 and the
// "hd.1080" entry is at index 13. A preset inserted, removed or moved in one must change likewise
// in the other, or the accessors from that point on return a neighbour.
enum BuiltIn {
    youTube1080,
    youTube1440,
    youTube4K,
    youTubeShorts,
    tikTok,
    instagramReels,
    instagramStories,
    instagramSquare,
    instagramPortrait,
    facebookLandscape,
    xLandscape,
    sd480,
    hd720,
    hd1080,
    uhd4K,
    cinema24,
    square1080,
    vertical1080,
};

const CompositionPreset& builtIn(BuiltIn which)
{
    // Not range-checked, so each enumerator needs an entry in the list.
    return CompositionPreset::all()[size_t(which)];
}

} // namespace

CompositionPreset::CompositionPreset(QString id, QString name, Group group, double width, double height,
                                     FrameRate frameRate, double seconds, QString detail)
    : id(std::move(id)), name(std::move(name)), group(group), size(width, height), frameRate(frameRate),
      duration(QMTime::fromSeconds(seconds)), detail(std::move(detail))
{
    // `this->` is needed: the plain name means the parameter, which has already been moved from
    // and no longer holds the caller's text.
    if (this->detail.isEmpty()) {
        // Truncated toward zero; a side that is not a number shows as 0.
        this->detail = QCoreApplication::translate("CompositionPreset", "%1 \u00D7 %2 \u00B7 %3")
                           .arg(QString::number(saturatingInt64(width)), QString::number(saturatingInt64(height)),
                                frameRate.displayName());
    }
}

const std::vector<CompositionPreset>& CompositionPreset::all()
{
    // Built once, on the first call, so the derived details keep the translation in force at that
    // moment. Entries that leave out the rate and length get the constructor's 30 fps and 10
    // seconds. The vector is const and never grows, so references to its elements stay valid until
    // the program ends.
    static const std::vector<CompositionPreset> presets{
        {QStringLiteral("youtube.1080"), QStringLiteral("YouTube 1080p"), Group::youTube, 1920, 1080, FrameRate::fps30,
         30},
        {QStringLiteral("youtube.1440"), QStringLiteral("YouTube 1440p"), Group::youTube, 2560, 1440, FrameRate::fps30,
         30},
        {QStringLiteral("youtube.4k"), QStringLiteral("YouTube 4K"), Group::youTube, 3840, 2160, FrameRate::fps30, 30},
        {QStringLiteral("youtube.shorts"), QStringLiteral("YouTube Shorts"), Group::youTube, 1080, 1920,
         FrameRate::fps30, 30},
        {QStringLiteral("tiktok"), QStringLiteral("TikTok"), Group::social, 1080, 1920, FrameRate::fps30, 30},
        {QStringLiteral("instagram.reels"), QStringLiteral("Instagram Reels"), Group::social, 1080, 1920,
         FrameRate::fps30, 30},
        {QStringLiteral("instagram.stories"), QStringLiteral("Instagram Stories"), Group::social, 1080, 1920,
         FrameRate::fps30, 15},
        {QStringLiteral("instagram.square"), QStringLiteral("Instagram Feed (Square)"), Group::social, 1080, 1080,
         FrameRate::fps30, 30},
        {QStringLiteral("instagram.portrait"), QStringLiteral("Instagram Feed (Portrait)"), Group::social, 1080, 1350,
         FrameRate::fps30, 30},
        {QStringLiteral("facebook.landscape"), QStringLiteral("Facebook / LinkedIn"), Group::social, 1200, 630,
         FrameRate::fps30, 30},
        {QStringLiteral("x.landscape"), QStringLiteral("X / Twitter"), Group::social, 1600, 900, FrameRate::fps30, 30},
        {QStringLiteral("sd.480"), QStringLiteral("SD 480p"), Group::general, 854, 480},
        {QStringLiteral("hd.720"), QStringLiteral("HD 720p"), Group::general, 1280, 720},
        {QStringLiteral("hd.1080"), QStringLiteral("Full HD 1080p"), Group::general, 1920, 1080},
        {QStringLiteral("uhd.4k"), QStringLiteral("4K UHD"), Group::general, 3840, 2160},
        {QStringLiteral("cinema.1080p24"), QStringLiteral("Cinema 1080p 24"), Group::general, 1920, 1080,
         FrameRate::fps24},
        {QStringLiteral("square.1080"), QStringLiteral("Square 1080"), Group::general, 1080, 1080},
        {QStringLiteral("vertical.1080"), QStringLiteral("Vertical 1080"), Group::general, 1080, 1920},
    };
    return presets;
}

// Like the accessors after it, returns a reference into the shared list rather than a copy, so
// repeated calls yield the same object.
const CompositionPreset& CompositionPreset::youTube1080()
{
    return builtIn(BuiltIn::youTube1080);
}
const CompositionPreset& CompositionPreset::youTube1440()
{
    return builtIn(BuiltIn::youTube1440);
}
const CompositionPreset& CompositionPreset::youTube4K()
{
    return builtIn(BuiltIn::youTube4K);
}
const CompositionPreset& CompositionPreset::youTubeShorts()
{
    return builtIn(BuiltIn::youTubeShorts);
}
const CompositionPreset& CompositionPreset::tikTok()
{
    return builtIn(BuiltIn::tikTok);
}
const CompositionPreset& CompositionPreset::instagramReels()
{
    return builtIn(BuiltIn::instagramReels);
}
const CompositionPreset& CompositionPreset::instagramStories()
{
    return builtIn(BuiltIn::instagramStories);
}
const CompositionPreset& CompositionPreset::instagramSquare()
{
    return builtIn(BuiltIn::instagramSquare);
}
const CompositionPreset& CompositionPreset::instagramPortrait()
{
    return builtIn(BuiltIn::instagramPortrait);
}
const CompositionPreset& CompositionPreset::facebookLandscape()
{
    return builtIn(BuiltIn::facebookLandscape);
}
const CompositionPreset& CompositionPreset::xLandscape()
{
    return builtIn(BuiltIn::xLandscape);
}
const CompositionPreset& CompositionPreset::sd480()
{
    return builtIn(BuiltIn::sd480);
}
const CompositionPreset& CompositionPreset::hd720()
{
    return builtIn(BuiltIn::hd720);
}
const CompositionPreset& CompositionPreset::hd1080()
{
    return builtIn(BuiltIn::hd1080);
}
const CompositionPreset& CompositionPreset::uhd4K()
{
    return builtIn(BuiltIn::uhd4K);
}
// The one built-in preset that is not 30 fps. It shares its canvas with youTube1080() and
// hd1080(), so matching() never returns it.
const CompositionPreset& CompositionPreset::cinema24()
{
    return builtIn(BuiltIn::cinema24);
}
const CompositionPreset& CompositionPreset::square1080()
{
    return builtIn(BuiltIn::square1080);
}
const CompositionPreset& CompositionPreset::vertical1080()
{
    return builtIn(BuiltIn::vertical1080);
}

// Has the canvas and rate of youTube1080() but lasts 10 seconds instead of 30.
const CompositionPreset& CompositionPreset::defaultPreset()
{
    return hd1080();
}

// Walks the whole list once per group, so presets keep their list order within a section. The
// sections hold copies, which callers may change without touching the built-in list.
std::vector<std::pair<Group, std::vector<CompositionPreset>>> CompositionPreset::grouped()
{
    std::vector<std::pair<Group, std::vector<CompositionPreset>>> sections;
    for (const Group group : allCases<Group>()) {
        if (group == Group::custom)
            continue;
        std::vector<CompositionPreset> members;
        for (const CompositionPreset& preset : all()) {
            if (preset.group == group)
                members.push_back(preset);
        }
        // Keeps a group without presets from showing up as a bare heading.
        if (!members.empty())
            sections.emplace_back(group, std::move(members));
    }
    return sections;
}

// Compares size alone, not rate or length, and the earliest entry wins. For example, 1919.6 by
// 1080.4 rounds to 1920 by 1080 and gives "youtube.1080", although "hd.1080" and "cinema.1080p24"
// have that size too.
std::optional<CompositionPreset> CompositionPreset::matching(double width, double height)
{
    // Saturating rounding: a side that is not finite matches no preset.
    const qint64 w = roundToInt64(width);
    const qint64 h = roundToInt64(height);
    for (const CompositionPreset& preset : all()) {
        if (roundToInt64(preset.size.width) == w && roundToInt64(preset.size.height) == h)
            return preset;
    }
    return std::nullopt;
}

Composition CompositionPreset::makeComposition(const QString& name, EditingMode editingMode) const
{
    // The initialisers must follow the declaration order of Composition's fields. Fields not named
    // keep their defaults, including a freshly created identifier, and make() adds the default
    // tracks in sequence mode. The work area is stored as a range of its own, so changing only the
    // duration later does not move its end.
    return Composition::make({
        .name = name,
        .size = size,
        .frameRate = frameRate,
        .duration = duration,
        .workArea = QMTimeRange(QMTime::zero, duration),
        .editingMode = editingMode,
    });
}

// Covers the same seven fields that the defaulted equality compares. A new field joins the
// equality by itself but has to be added here by hand, or presets that differ only in it hash
// alike.
void CompositionPreset::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(int(group));
    h.add(size);
    h.add(frameRate);
    h.add(duration);
    h.add(detail);
}
