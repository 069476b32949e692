#pragma once

// A named template of canvas size, frame rate and length from which new
// compositions are made: the built-in list grouped by the platform the video
// is made for, plus custom presets that callers build from typed values.
// Presets are never stored in project files.

#include "model/animation/EnumTraits.h"
#include "model/animation/FrameRate.h"
#include "model/animation/QMPoint.h"
#include "model/animation/QMTime.h"
#include "model/project/Composition.h"
#include "model/project/EditingMode.h"
#include "platform/hash/Hasher.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct CompositionPreset {
    // The list section of a preset; the raw value is the section title.
    enum class Group { youTube, social, general, custom };

    QString id; // lower case, words joined by dots: "hd.1080"
    QString name;
    Group group = Group::custom;
    QMSize size;
    FrameRate frameRate;
    QMTime duration;
    QString detail; // the summary under the name in preset lists

    // `seconds` at the default timescale. An empty detail is derived:
    // "1920 × 1080 · 30 fps" (sides truncated to whole numbers).
    CompositionPreset(QString id, QString name, Group group, double width, double height,
                      FrameRate frameRate = FrameRate::fps30, double seconds = 10, QString detail = QString());

    // The built-in presets, each made once on first use.
    static const CompositionPreset& youTube1080();
    static const CompositionPreset& youTube1440();
    static const CompositionPreset& youTube4K();
    static const CompositionPreset& youTubeShorts();
    static const CompositionPreset& tikTok();
    static const CompositionPreset& instagramReels();
    static const CompositionPreset& instagramStories();
    static const CompositionPreset& instagramSquare();
    static const CompositionPreset& instagramPortrait();
    static const CompositionPreset& facebookLandscape();
    static const CompositionPreset& xLandscape();
    static const CompositionPreset& sd480();
    static const CompositionPreset& hd720();
    static const CompositionPreset& hd1080();
    static const CompositionPreset& uhd4K();
    static const CompositionPreset& cinema24();
    static const CompositionPreset& square1080();
    static const CompositionPreset& vertical1080();

    // All eighteen, YouTube first, then social, then general.
    static const std::vector<CompositionPreset>& all();
    // "Full HD 1080p": the fallback wherever no preset was chosen.
    static const CompositionPreset& defaultPreset();
    // The sections of the built-in list in group order; never the custom
    // group, and no empty section.
    static std::vector<std::pair<Group, std::vector<CompositionPreset>>> grouped();
    // The first built-in preset of this canvas size, both the given and the
    // preset sides rounded to whole pixels (halves away from zero).
    static std::optional<CompositionPreset> matching(double width, double height);

    // A new composition of the preset's size, rate and length with the whole
    // timeline as its work area; in sequence mode it starts with the default tracks.
    Composition makeComposition(const QString& name, EditingMode editingMode = EditingMode::layers) const;

    bool operator==(const CompositionPreset&) const = default;
    void hashInto(Hasher& h) const;
};

template <>
struct EnumTraits<CompositionPreset::Group> {
    static constexpr EnumCase<CompositionPreset::Group> cases[] = {
        {CompositionPreset::Group::youTube, "YouTube", "YouTube"},
        {CompositionPreset::Group::social, "Social Media", "Social Media"},
        {CompositionPreset::Group::general, "General", "General"},
        {CompositionPreset::Group::custom, "Custom", "Custom"},
    };
};

QM_DECLARE_HASH(CompositionPreset)
