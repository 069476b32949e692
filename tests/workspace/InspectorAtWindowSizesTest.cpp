// The inspector in the document window at the sizes people give it: its
// row names and texts shown whole.

#include "inspector/panel/InspectorPanel.h"
#include "support/NamedChild.h"
#include "support/ShownWhole.h"
#include "support/Snapshot.h"
#include "WorkspaceWindowFixture.h"

namespace {

using InspectorTab = InspectorViewState::InspectorTab;

const QSize windowSizes[] = {QSize(1280, 800), QSize(1920, 1080)};

QString sizeName(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

class InspectorAtWindowSizes : public WorkspaceWindowTest {
protected:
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

} // namespace
