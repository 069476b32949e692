/*
 * Checks the data that a behaviour or a composition carries while it is dragged from the library.
 * Each kind is encoded to compact JSON, wrapped in mime data under its own format and read back,
 * and neither kind may be read as the other. A table of odd inputs then goes through both decoders
 * to fix what they accept.
 */
#include "ui/drag/LibraryDrags.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <memory>

namespace {

const QUuid someComposition = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));

TEST(LibraryDragsTest, PayloadsAreCompactObjectsUnderTheirOwnFormatOnly)
{
    const QByteArray behavior = BehaviorDrag{QStringLiteral("entrance.fade-in")}.encoded();
    // The size leaves no room for spaces: 14 bytes up to the colon, 18 for the quoted name and 1
    // for the closing brace make 33.
    EXPECT_EQ(behavior, QByteArray(R"({"behaviorID":"entrance.fade-in"})"));
    EXPECT_EQ(behavior.size(), 33);
    EXPECT_EQ(BehaviorDrag::decoded(behavior)->behaviorID, QStringLiteral("entrance.fade-in"));

    const QByteArray composition = CompositionDrag{someComposition}.encoded();
    // The identifier is written in capitals and without the braces that QUuid puts round its text
    // by default.
    EXPECT_EQ(composition, QByteArray(R"({"compositionID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})"));
    EXPECT_EQ(composition.size(), 56);
    EXPECT_EQ(CompositionDrag::decoded(composition)->compositionID, someComposition);

    // The caller owns the mime data, as no drag takes it over here.
    const std::unique_ptr<QMimeData> behaviorData(BehaviorDrag{QStringLiteral("entrance.fade-in")}.mimeData());
    const std::unique_ptr<QMimeData> compositionData(CompositionDrag{someComposition}.mimeData());
    EXPECT_EQ(behaviorData->formats(), QStringList{QStringLiteral("com.quorvale.quillmoor.behavior")});
    EXPECT_EQ(compositionData->formats(), QStringList{QStringLiteral("com.quorvale.quillmoor.composition")});
    for (const QMimeData* data : {behaviorData.get(), compositionData.get()}) {
        EXPECT_FALSE(data->hasText());
        EXPECT_FALSE(data->hasUrls());
    }
    EXPECT_FALSE(CompositionDrag::payload(*behaviorData)) << "a behaviour is never read as a composition";
    EXPECT_FALSE(BehaviorDrag::payload(*compositionData)) << "a composition is never read as a behaviour";
    EXPECT_EQ(BehaviorDrag::payload(*behaviorData)->behaviorID, QStringLiteral("entrance.fade-in"));
    EXPECT_EQ(CompositionDrag::payload(*compositionData)->compositionID, someComposition);
}

TEST(LibraryDragsTest, DecodingNeedsTheMemberAsAStringAndForACompositionAnIdentifier)
{
    struct Case {
        const char* bytes;
        bool behaviorReads;
        bool compositionReads;
    };
    // Other members are ignored, and a composition's identifier may be in small letters, but it
    // must be a real identifier and have no braces.
    const Case cases[] = {
        {R"({"behaviorID":"exit.fade-out","extra":1})", true, false},
        {R"({})", false, false},
        {R"({"behaviorID":7})", false, false},
        {R"({"behaviorID":null})", false, false},
        {R"(["behaviorID"])", false, false},
        {R"(not json)", false, false},
        {R"({"compositionID":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","x":"y"})", false, true},
        {R"({"compositionID":"main"})", false, false},
        {R"({"compositionID":"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"})", false, false},
        {R"({"compositionID":12})", false, false},
    };
    // Both decoders see every row, so a payload valid for one kind is also shown to be refused by
    // the other.
    for (const Case& c : cases) {
        EXPECT_EQ(BehaviorDrag::decoded(c.bytes).has_value(), c.behaviorReads) << c.bytes;
        EXPECT_EQ(CompositionDrag::decoded(c.bytes).has_value(), c.compositionReads) << c.bytes;
    }
}

} // namespace
