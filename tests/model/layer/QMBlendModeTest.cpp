/*
 * Pins the names of the blend modes, their filter names and their JSON form. One table drives the
 * first test in both directions, from mode to text and from raw name back to mode, and its row
 * order doubles as the expected declaration order. The other tests cover text that must not be
 * accepted and the error kinds for bad JSON.
 */
#include "model/layer/QMBlendMode.h"

#include "model/DecodeFailure.h"

#include <gtest/gtest.h>

namespace {

TEST(QMBlendMode, NamesAndFilterNamesInDeclarationOrder)
{
    struct Case {
        QMBlendMode mode;
        const char* raw;
        const char* display;
        const char* filter; // null when the mode needs no filter
    };
    const Case cases[] = {
        {QMBlendMode::normal, "normal", "Normal", nullptr},
        {QMBlendMode::multiply, "multiply", "Multiply", "CIMultiplyBlendMode"},
        {QMBlendMode::screen, "screen", "Screen", "CIScreenBlendMode"},
        {QMBlendMode::overlay, "overlay", "Overlay", "CIOverlayBlendMode"},
        {QMBlendMode::softLight, "softLight", "Soft Light", "CISoftLightBlendMode"},
        {QMBlendMode::hardLight, "hardLight", "Hard Light", "CIHardLightBlendMode"},
        {QMBlendMode::darken, "darken", "Darken", "CIDarkenBlendMode"},
        {QMBlendMode::lighten, "lighten", "Lighten", "CILightenBlendMode"},
        {QMBlendMode::difference, "difference", "Difference", "CIDifferenceBlendMode"},
        {QMBlendMode::add, "add", "Add", "CIAdditionCompositing"},
    };
    std::vector<QMBlendMode> order;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        order.push_back(c.mode);
        EXPECT_EQ(rawValue(c.mode), QLatin1String(c.raw));
        EXPECT_EQ(displayName(c.mode), QLatin1String(c.display));
        EXPECT_EQ(fromRawValue<QMBlendMode>(QLatin1String(c.raw)), c.mode);
        // A mode without a filter gives no value at all, which is not the same as an empty name,
        // so the null entry needs its own branch.
        if (c.filter)
            EXPECT_EQ(ciFilterName(c.mode), QString::fromLatin1(c.filter));
        else
            EXPECT_EQ(ciFilterName(c.mode), std::nullopt);
    }
    // Comparing the whole list catches a changed order as well as a mode that has no row in the
    // table.
    EXPECT_EQ(allCases<QMBlendMode>(), order);
}

TEST(QMBlendMode, RawNamesMatchExactly)
{
    // Neither case nor spaces are forgiven, and the display name is not accepted in place of the
    // raw one.
    for (const char* text : {"SoftLight", "Soft Light", "softlight", "", " softLight"})
        EXPECT_EQ(fromRawValue<QMBlendMode>(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(QMBlendMode, JsonIsTheRawName)
{
    EXPECT_EQ(toJson(QMBlendMode::hardLight), QJsonValue(QStringLiteral("hardLight")));
    EXPECT_EQ(fromJson<QMBlendMode>(toJson(QMBlendMode::hardLight)), QMBlendMode::hardLight);

    const auto failure = bareDecodeFailure<QMBlendMode>;
    EXPECT_EQ(failure(QStringLiteral("Hard Light")), DecodeError::Kind::DataCorrupted);
    EXPECT_EQ(failure(QStringLiteral("")), DecodeError::Kind::DataCorrupted);
    EXPECT_EQ(failure(3), DecodeError::Kind::TypeMismatch);
    // With no enclosing key that could count as missing, a bare null is simply a value that is not
    // a string.
    EXPECT_EQ(failure(QJsonValue::Null), DecodeError::Kind::TypeMismatch);
}

} // namespace
