#include "platform/text/CanonicalText.h"

#include <gtest/gtest.h>

// The composed form is Unicode's, whether the text takes the quick road
// (every character below the combining marks) or not; texts that differ
// only in composition are the same text.
TEST(CanonicalTextTest, ComposedFormsAndSameness)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"plain", QStringLiteral("Solid 12 copy")},
        {"empty", QString()},
        {"Latin-1 and extended letters", QString::fromUtf8("Ærø Ĳssel ǅ ʃ ˀ")},
        {"last character before the marks", QString(QChar(0x2ff))},
        {"a combining accent", QString::fromUtf8("Cafe\u0301")},
        {"a singleton", QString::fromUtf8("\u212b ngstr\u00f6m")},
        {"marks out of order", QString::fromUtf8("a\u0323\u0302 and more")},
        {"outside the basic plane", QString::fromUtf8("\U0001F600 face")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canonicalText(c.text), c.text.normalized(QString::NormalizationForm_C)) << c.name;
    EXPECT_TRUE(sameText(QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("Cafe\u0301")));
    EXPECT_FALSE(sameText(QStringLiteral("Cafe"), QStringLiteral("cafe")));
}
