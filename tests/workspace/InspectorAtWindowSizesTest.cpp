// The inspector in the document window at the sizes people give it: its
// row names, numbers and texts shown whole.

#include "document/LayerFactory.h"
#include "inspector/panel/InspectorPanel.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "support/NamedChild.h"
#include "support/ShownWhole.h"
#include "support/Snapshot.h"
#include "WorkspaceWindowFixture.h"

#include <QTest>

namespace {

using InspectorTab = InspectorViewState::InspectorTab;

const QSize windowSizes[] = {QSize(1280, 800), QSize(1920, 1080)};

QString sizeName(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

class InspectorAtWindowSizes : public WorkspaceWindowTest {
protected:
    // A layer whose tabs show every kind of section: a nested composition
    // has transform, crop, masks and audio; blur has four presets.
    QUuid addNestedLayer()
    {
        QUuid id;
        document->performWithoutUndo([&](QMProject& project) {
            project.updateActiveComposition([&](Composition& composition) {
                Layer layer = LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero);
                layer.content = LayerContent::precomposition(QUuid::createUuid());
                layer.effects = {EffectInstance(QStringLiteral("blur.gaussian"))};
                id = layer.id;
                composition.layers.push_back(layer);
            });
        });
        return id;
    }

    InspectorPanel& showAt(const QSize& size, InspectorTab tab)
    {
        window->resize(size);
        editor().inspectorView().setInspectorTab(tab);
        settle();
        return *window->findChild<InspectorPanel*>();
    }
};

TEST_F(InspectorAtWindowSizes, SequenceSettingsShowEveryNameWhole)
{
    document->performWithoutUndo([](QMProject& project) {
        project.updateActiveComposition([](Composition& composition) {
            composition.editingMode = EditingMode::sequence;
            composition.tracks = Composition::make({.editingMode = EditingMode::sequence}).tracks;
        });
    });
    open();
    for (const QSize& size : windowSizes) {
        InspectorPanel& panel = showAt(size, InspectorTab::composition);
        EXPECT_EQ(cutShort(panel), QStringList()) << sizeName(size).toStdString();
        auto* summary = namedChild<QLabel>(panel, "timelineSummary");
        EXPECT_TRUE(summary->text().startsWith(QStringLiteral("Sequence — ")));
        saveSnapshot(panel, QStringLiteral("inspector-sequence-") + sizeName(size));
    }
}

TEST_F(InspectorAtWindowSizes, LayerTabShowsEveryNumberWhole)
{
    const QUuid id = addNestedLayer();
    open();
    editor().selection().selectLayer(id);
    for (const QSize& size : windowSizes) {
        InspectorPanel& panel = showAt(size, InspectorTab::layer);
        EXPECT_EQ(cutShort(panel), QStringList()) << sizeName(size).toStdString();

        // The widest volume there is, typed into its field.
        NumericField* volume = nullptr;
        for (auto* row : panel.findChildren<AnimatablePropertyRow*>())
            if (row->title() == QStringLiteral("Volume"))
                volume = namedChild<NumericField>(*row, "propertyField");
        ASSERT_NE(volume, nullptr);
        QLineEdit* box = volume->editBox();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("200"));
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        EXPECT_EQ(document->property(PropertyAddress::audioVolume(id))->doubleValueAt(QMTime::zero, 0), 200);
        EXPECT_EQ(volume->text(), QStringLiteral("200.0"));
        EXPECT_EQ(cutShort(panel), QStringList()) << sizeName(size).toStdString();
        saveSnapshot(panel, QStringLiteral("inspector-layer-") + sizeName(size));
        undo.undo();
    }
}

} // namespace
