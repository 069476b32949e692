#include "platform/font/FontLookup.h"

#include <fontconfig/fontconfig.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QByteArray>
#include <QCache>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace FontLookup {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Loads fontconfig's configuration and font list once. The loader of
// fontconfig 2.14 loses a small block while it parses the configuration
// files; the leak checker is told to overlook what is allocated here, so
// that it still watches every pattern this file makes.
void ensureLoaded()
{
    static const bool loaded = [] {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler overlookLoaderLeak;
#endif
        return FcInit() == FcTrue;
    }();
    (void)loaded;
}

QStringList strings(const FcPattern* pattern, const char* object)
{
    QStringList result;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        result.append(QString::fromUtf8(reinterpret_cast<const char*>(value)));
    return result;
}

// Families and styles compare as fontconfig compares families: without case
// and blanks. The style words of the PostScript names that the stand-in
// families spell differently count as theirs ("Helvetica-Oblique" is Nimbus
// Sans Italic, "Times-Roman" Nimbus Roman Regular).
QString folded(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c.toCaseFolded());
    }
    return result;
}
QString foldedStyle(const QString& style)
{
    return folded(style)
        .replace(QStringLiteral("oblique"), QStringLiteral("italic"))
        .replace(QStringLiteral("roman"), QStringLiteral("regular"));
}

// The face a listed or matched font describes; none for a variable font's
// master, which has a range of weights rather than one.
std::optional<Face> faceOf(const FcPattern* pattern)
{
    FcBool variable = FcFalse;
    if (FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
        return std::nullopt;
    const QStringList names = strings(pattern, FC_POSTSCRIPT_NAME);
    const QStringList families = strings(pattern, FC_FAMILY);
    double weight = 0;
    if (names.isEmpty() || families.isEmpty() || FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight) != FcResultMatch)
        return std::nullopt;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    double width = FC_WIDTH_NORMAL;
    FcPatternGetDouble(pattern, FC_WIDTH, 0, &width);
    const QStringList styles = strings(pattern, FC_STYLE);

    Face face;
    face.postScriptName = names.first();
    face.family = families.first();
    face.style = styles.value(0);
    face.weight = FcWeightToOpenTypeDouble(weight);
    face.isSlanted = slant != FC_SLANT_ROMAN;
    face.width = static_cast<int>(std::lround(width));
    return face;
}

// The installed faces that match `pattern`, each with all its style names
// (a face may be listed under several).
std::vector<std::pair<Face, QStringList>> listFaces(FcPattern* pattern)
{
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(
        FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_VARIABLE, nullptr));
    const std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(nullptr, pattern, objects.get()));
    std::vector<std::pair<Face, QStringList>> result;
    if (!set)
        return result;
    for (int i = 0; i < set->nfont; ++i) {
        if (std::optional<Face> face = faceOf(set->fonts[i]))
            result.emplace_back(std::move(*face), strings(set->fonts[i], FC_STYLE));
    }
    return result;
}

Pattern patternWith(const char* object, const QString& value)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray utf8 = value.toUtf8();
    FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(utf8.constData()));
    return pattern;
}

std::optional<Face> faceWithPostScriptName(const QString& name)
{
    const Pattern pattern = patternWith(FC_POSTSCRIPT_NAME, name);
    std::optional<Face> best;
    // The same face may be installed in more than one file format.
    for (auto& [face, styles] : listFaces(pattern.get())) {
        if (!best || face.postScriptName < best->postScriptName)
            best = face;
    }
    return best;
}

// The installed family that answers to `family`, with the face that
// fontconfig picks of it for a regular text: the family itself, or one that
// fontconfig binds to it as strongly as the name asked for (its metric
// aliases), but none of the weak, generic fallbacks it would also offer.
std::optional<std::pair<QString, Face>> installedFamily(const QString& family)
{
    const Pattern pattern = patternWith(FC_FAMILY, family);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    QStringList accepted;
    FcPatternIter iter;
    if (FcPatternFindIter(pattern.get(), &iter, FC_FAMILY)) {
        const int count = FcPatternIterValueCount(pattern.get(), &iter);
        for (int i = 0; i < count; ++i) {
            FcValue value;
            FcValueBinding binding = FcValueBindingWeak;
            if (FcPatternIterGetValue(pattern.get(), &iter, i, &value, &binding) == FcResultMatch
                && value.type == FcTypeString && binding != FcValueBindingWeak)
                accepted.append(folded(QString::fromUtf8(reinterpret_cast<const char*>(value.u.s))));
        }
    }

    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    std::optional<Face> face = match ? faceOf(match.get()) : std::nullopt;
    if (!face)
        return std::nullopt;
    for (const QString& candidate : strings(match.get(), FC_FAMILY)) {
        if (accepted.contains(folded(candidate)))
            return std::make_pair(candidate, std::move(*face));
    }
    return std::nullopt;
}

// The face of the family whose style is `style`. Among faces listed with
// that style, the one that gives it as its first style name wins, then the
// one nearest normal width: "DejaVu Sans" "Bold" is not the condensed bold.
std::optional<Face> faceOfFamily(const QString& family, const QString& style)
{
    const Pattern pattern = patternWith(FC_FAMILY, family);
    const QString wanted = foldedStyle(style);
    std::optional<Face> best;
    std::tuple<qsizetype, int, QString> bestRank;
    for (auto& [face, styles] : listFaces(pattern.get())) {
        qsizetype index = 0;
        while (index < styles.size() && foldedStyle(styles[index]) != wanted)
            ++index;
        if (index == styles.size())
            continue;
        const std::tuple<qsizetype, int, QString> rank(index, std::abs(face.width - FC_WIDTH_NORMAL),
                                                       face.postScriptName);
        if (!best || rank < bestRank) {
            best = face;
            bestRank = rank;
        }
    }
    return best;
}

} // namespace

std::optional<Face> faceNamed(const QString& name)
{
    static std::mutex lock;
    static QCache<QString, std::optional<Face>> answers(keptNames);
    {
        const std::lock_guard<std::mutex> held(lock);
        if (const std::optional<Face>* answer = answers.object(name))
            return *answer;
    }
    // Found outside the lock: two threads asking for one new name at once
    // may both ask fontconfig, and the later answer stays.
    std::optional<Face> face = findFaceNamed(name);
    const std::lock_guard<std::mutex> held(lock);
    answers.insert(name, new std::optional<Face>(face));
    return face;
}

std::optional<Face> findFaceNamed(const QString& name)
{
    ensureLoaded();
    if (name.trimmed().isEmpty())
        return std::nullopt;
    if (std::optional<Face> face = faceWithPostScriptName(name))
        return face;
    if (auto family = installedFamily(name))
        return family->second;
    const qsizetype hyphen = name.lastIndexOf(QLatin1Char('-'));
    if (hyphen > 0 && hyphen + 1 < name.size()) {
        if (auto family = installedFamily(name.left(hyphen)))
            return faceOfFamily(family->first, name.mid(hyphen + 1));
    }
    return std::nullopt;
}

QStringList listInstalledFamilies()
{
    ensureLoaded();
    const Pattern pattern(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    const std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    QStringList families;
    if (!set)
        return families;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &value) != FcResultMatch)
            continue;
        const QString family = QString::fromUtf8(reinterpret_cast<const char*>(value));
        if (!families.contains(family))
            families.append(family);
    }
    return families;
}

const QStringList& installedFamilies()
{
    static const QStringList families = listInstalledFamilies();
    return families;
}

std::vector<Member> membersOfFamily(const QString& family)
{
    ensureLoaded();
    std::vector<Face> faces;
    if (family.isEmpty())
        return {};
    const Pattern pattern = patternWith(FC_FAMILY, family);
    for (auto& [face, styles] : listFaces(pattern.get())) {
        if (folded(face.family) != folded(family))
            continue;
        const bool listed = std::any_of(faces.begin(), faces.end(), [&name = face.postScriptName](const Face& f) {
            return f.postScriptName == name;
        });
        if (!listed)
            faces.push_back(face);
    }
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        return std::make_tuple(std::abs(a.width - FC_WIDTH_NORMAL), a.weight, a.isSlanted, a.postScriptName)
             < std::make_tuple(std::abs(b.width - FC_WIDTH_NORMAL), b.weight, b.isSlanted, b.postScriptName);
    });
    std::vector<Member> members;
    members.reserve(faces.size());
    for (const Face& face : faces)
        members.push_back({face.postScriptName, face.style});
    return members;
}

Face convertedToBold(const Face& face)
{
    ensureLoaded();
    const Pattern pattern = patternWith(FC_FAMILY, face.family);
    std::optional<Face> best;
    std::tuple<double, double, QString> bestRank;
    for (auto& [candidate, styles] : listFaces(pattern.get())) {
        if (!candidate.isBold() || candidate.isSlanted != face.isSlanted || candidate.width != face.width
            || folded(candidate.family) != folded(face.family))
            continue;
        const std::tuple<double, double, QString> rank(std::abs(candidate.weight - 700), candidate.weight,
                                                       candidate.postScriptName);
        if (!best || rank < bestRank) {
            best = candidate;
            bestRank = rank;
        }
    }
    return best.value_or(face);
}

} // namespace FontLookup
