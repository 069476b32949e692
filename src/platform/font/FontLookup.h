#pragma once

// Installed fonts found by the name a text stores for its font: the
// PostScript name of one face ("DejaVuSans-Bold"), or a family name, alone
// or with a style after a hyphen ("Helvetica", "Helvetica-Bold"). A family
// name also reaches the installed family that fontconfig declares as its
// metric-compatible stand-in (Helvetica → Nimbus Sans), but never a mere
// fallback font, so a name that nothing installed answers to finds nothing.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace FontLookup {

// One installed face.
struct Face {
    QString postScriptName;
    QString family;
    QString style;
    double weight = 400;    // OpenType scale: 400 regular, 700 bold
    bool isSlanted = false; // italic or oblique
    int width = 100;        // percent of the normal width

    // Semibold and heavier faces count as bold, as a text's weight does.
    bool isBold() const { return weight >= 600; }

    bool operator==(const Face&) const = default;
};

// The face named so, found once for each name: the answers for the last
// `keptNames` names asked for are kept (the least recently asked goes
// first), so that thousands of texts in a few fonts ask fontconfig a few
// times. Fonts installed while the program runs are not seen by a name
// already answered, as the family list does not see them. Thread-safe.
inline constexpr int keptNames = 64;
std::optional<Face> faceNamed(const QString& name);
// The same found afresh, for comparisons with the kept answers.
std::optional<Face> findFaceNamed(const QString& name);

// The installed family names, each once, as fontconfig lists them (the
// first family name of each font); listed on first use and kept for the
// life of the process. Unsorted.
const QStringList& installedFamilies();
// The same listing made afresh, for comparisons of its cost.
QStringList listInstalledFamilies();

// The faces of an installed family, each once, by PostScript name and style:
// normal width first, then by weight, upright before slanted. Empty for a
// family nothing installed has.
struct Member {
    QString postScriptName;
    QString style;
    bool operator==(const Member&) const = default;
};
std::vector<Member> membersOfFamily(const QString& family);

// The face of the same family, slant and width that is bold, the one whose
// weight is nearest a regular bold; `face` itself when its family has none.
Face convertedToBold(const Face& face);

} // namespace FontLookup
