#include "platform/font/FontLookup.h"

#include <gtest/gtest.h>

#include <QString>

#include <future>
#include <vector>

namespace {

// Names of every kind a text may store: PostScript names, family names
// (one through its metric-compatible stand-in), a family with a style,
// names nothing answers to, and the empty name.
std::vector<QString> names()
{
    return {QStringLiteral("DejaVuSans"),
            QStringLiteral("DejaVuSans-Bold"),
            QStringLiteral("DejaVu Sans"),
            QStringLiteral("dejavu sans"),
            QStringLiteral("Helvetica"),
            QStringLiteral("Helvetica-Bold"),
            QStringLiteral("Helvetica-Oblique"),
            QStringLiteral("Times-Roman"),
            QStringLiteral("NoSuchFontAnywhere"),
            QStringLiteral("NoSuchFont-Bold"),
            QStringLiteral(" "),
            QString()};
}

TEST(FontLookup, KeptAnswersAreWhatAFreshLookupFinds)
{
    // Twice over: the first asking fills the kept answers, the second reads them.
    for (int round = 0; round < 2; ++round) {
        for (const QString& name : names()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(FontLookup::faceNamed(name), FontLookup::findFaceNamed(name));
        }
    }
    EXPECT_TRUE(FontLookup::faceNamed(QStringLiteral("DejaVuSans")).has_value());
    EXPECT_FALSE(FontLookup::faceNamed(QStringLiteral("NoSuchFontAnywhere")).has_value());
}

TEST(FontLookup, MoreNamesThanAreKeptStillFindTheirFaces)
{
    // Enough other names to push the first ones out of what is kept.
    for (int i = 0; i < 3 * FontLookup::keptNames; ++i)
        FontLookup::faceNamed(QStringLiteral("Missing%1").arg(i));
    for (const QString& name : names())
        EXPECT_EQ(FontLookup::faceNamed(name), FontLookup::findFaceNamed(name)) << name.toStdString();
}

TEST(FontLookup, ThreadsAskingAtOnceGetTheSameFaces)
{
    const std::vector<QString> asked = names();
    std::vector<std::future<std::vector<std::optional<FontLookup::Face>>>> askers;
    for (int t = 0; t < 4; ++t) {
        askers.push_back(std::async(std::launch::async, [t, &asked] {
            std::vector<std::optional<FontLookup::Face>> faces;
            for (int i = 0; i < 50; ++i)
                faces.push_back(FontLookup::faceNamed(asked[size_t(i + t) % asked.size()]));
            return faces;
        }));
    }
    for (int t = 0; t < 4; ++t) {
        const std::vector<std::optional<FontLookup::Face>> faces = askers[size_t(t)].get();
        for (int i = 0; i < 50; ++i) {
            const QString& name = asked[size_t(i + t) % asked.size()];
            EXPECT_EQ(faces[size_t(i)], FontLookup::findFaceNamed(name)) << name.toStdString();
        }
    }
}

} // namespace
