/*
 * Checks that blank text, including Unicode white space, gives way to a fallback, while other text
 * is trimmed at its ends only.
 */
#include "platform/text/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

struct BlankCase {
    const char16_t* text;
    const char16_t* expected;
};

TEST(TextHelpers, OrIfBlankTrimsOrFallsBack)
{
    const BlankCase cases[] = {
        {u"", u"Fallback"},
        {u"   ", u"Fallback"},
        {u" \t\n\r\v\f", u"Fallback"},
        {u"\u00A0\u2028\u0085", u"Fallback"}, // no-break space, line and next-line separators
        {u"  Intro ", u"Intro"},
        {u"\nTwo words\t", u"Two words"},
        {u"a  b", u"a  b"},               // inner white space stays
        {u"\u2003Title\u2029", u"Title"}, // em space, paragraph separator
    };
    for (const BlankCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // Names the failing case by its text in the report.
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(orIfBlank(text, QStringLiteral("Fallback")), QString::fromUtf16(c.expected));
    }
}

TEST(TextHelpers, OrIfBlankReturnsTheFallbackAsGiven)
{
    EXPECT_EQ(orIfBlank(QStringLiteral(" "), QStringLiteral(" padded ")), QStringLiteral(" padded "));
    // Qt treats a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(orIfBlank(QString(), QString()), QString());
}

} // namespace
