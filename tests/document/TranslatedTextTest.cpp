// The document's undo names and messages reach the interface through Qt's
// translation: a translator sees each pattern under its context, and a name
// from the project goes into the translated pattern untouched.

#include "document/ProjectCodecError.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace {

// Translates every text into "<context|source>", so that a test sees which
// texts went through translation, under which context, and where the
// arguments landed.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        return QStringLiteral("<%1|%2>").arg(QString::fromUtf8(context), QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};

class TranslatedTextTest : public ::testing::Test {
protected:
    TranslatedTextTest()
    {
        ensureCoreApplication();
        QCoreApplication::installTranslator(&translator);
    }
    ~TranslatedTextTest() override { QCoreApplication::removeTranslator(&translator); }

    MarkingTranslator translator;
    ProjectDocument document;
    UndoManager undo;
};

TEST_F(TranslatedTextTest, UndoNamesAreTranslatedWithTheNamesInsertedAsTheyAre)
{
    // A name holding a placeholder or an ampersand keeps it.
    const MediaAsset asset{.name = QStringLiteral("Salt & 100%1"),
                           .kind = MediaKind::video,
                           .duration = QMTime::fromSeconds(2),
                           .naturalSize = QMSize(1920, 1080)};
    const std::optional<QUuid> id =
        document.addLayer(asset, QMTime::zero, QMTime::zero, std::nullopt, std::nullopt, std::nullopt, undo);
    ASSERT_TRUE(id);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("<ProjectDocument|Add Salt & 100%1>"));

    document.renameLayer(*id, QStringLiteral("Title"), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("<ProjectDocument|Rename Layer>"));

    document.setPropertyValue(PropertyValue::fromDouble(10), PropertyAddress::crop(*id, LayerCrop::Edge::left),
                              QMTime::zero, false, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("<ProjectDocument|Set <PropertyAddress|Crop Left>>"));

    const std::optional<QUuid> adjustment = document.addAdjustmentLayer(QMTime::zero, undo);
    ASSERT_TRUE(adjustment);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("<ProjectDocument|Add Adjustment Layer>"));
    document.copyLayers({*adjustment});
    ASSERT_EQ(document.paste(QMTime::zero, {}, undo).size(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("<ProjectDocument|Paste Layer>"));
}

TEST_F(TranslatedTextTest, ErrorDescriptionsAreTranslatedAroundTheirDetail)
{
    try {
        ProjectDocument::open(QByteArray());
        FAIL() << "an empty file opened";
    } catch (const ProjectCodecError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("<ProjectCodecError|The project file could not be read. "
                                                      "<ProjectDocument|The file is empty or is a folder.>>"));
    }
}

} // namespace
