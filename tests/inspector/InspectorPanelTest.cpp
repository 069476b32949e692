// The inspector panel: what it shows for the selection and the tab, the
// sections by layer kind, in-place refreshes; and the layer header.

#include "InspectorFixtures.h"

#include "inspector/InspectorSection.h"
#include "inspector/layer/LayerHeaderSection.h"
#include "inspector/panel/InspectorPanel.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "model/project/MediaAsset.h"
#include "ui/controls/NumericField.h"
#include "ui/state/EditorState.h"

#include "support/NamedChild.h"
#include "support/ShownWhole.h"
#include "support/Snapshot.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using InspectorTab = InspectorViewState::InspectorTab;

// Lists the named sections in child order, which the tests compare as a whole, so order counts as
// well as presence. A widget waiting for deleteLater still counts while it is a child here. The
// tests read the names right after a change without running the event loop, so replaced sections
// have to leave this widget at once.
QStringList sectionNames(const InspectorPanel& panel)
{
    QStringList names;
    const QWidget* sections = namedChild<QWidget>(panel, "inspectorSections");
    for (const QObject* child : sections->children()) {
        // The children include the layout, which is no widget, so the cast drops it; widgets
        // without an object name are passed over too.
        if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->objectName().isEmpty())
            names << widget->objectName();
    }
    return names;
}

QString placeholderText(const InspectorPanel& panel)
{
    const auto* label = panel.findChild<QLabel*>(QStringLiteral("inspectorPlaceholder"));
    // Without a placeholder the result is an empty string, so a test expecting a text fails on the
    // comparison instead of crashing on a null label.
    return label ? label->text() : QString();
}

// Starts from a solid layer and swaps just its content, so the time range and other values stay
// those of a solid. Kinds without a case of their own come back as a solid, so testing another
// kind needs a new case here.
Layer layerOfKind(const Composition& composition, LayerKind kind)
{
    Layer layer = LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero);
    switch (kind) {
    case LayerKind::audio:
        // The fresh id matches nothing in the project: the sections are expected from the kind of
        // content alone, without media behind it.
        layer.content = LayerContent::audio(QUuid::createUuid());
        break;
    case LayerKind::precomposition:
        layer.content = LayerContent::precomposition(QUuid::createUuid());
        break;
    default:
        break;
    }
    return layer;
}

TEST(InspectorPanel, NothingSelectedShowsEachTabsPlaceholder)
{
    InspectorFixture f;
    InspectorPanel panel(f.workspace.context);
    // The panel is never shown in this test, so isVisible would be false for its children whatever
    // their state. isVisibleTo asks whether the picker would show if the panel did.
    EXPECT_TRUE(panel.tabPicker()->isVisibleTo(&panel));
    EXPECT_EQ(placeholderText(panel), QStringLiteral("Select a layer or media asset to inspect."));
    namedChild<QAbstractButton>(panel, "inspectorTab.Effects")->click();
    // The click has to reach the editor's shared state, not just the panel's own buttons. The
    // texts are read with no event loop in between, so the panel must refresh during the click.
    EXPECT_EQ(f.workspace.editor().inspectorView().inspectorTab(), InspectorTab::effects);
    EXPECT_EQ(placeholderText(panel), QStringLiteral("Select a layer to add effects."));
    namedChild<QAbstractButton>(panel, "inspectorTab.Composition")->click();
    EXPECT_EQ(sectionNames(panel), QStringList{QStringLiteral("compositionSettings")});
}

TEST(InspectorPanel, AssetAndFileComeBeforeTheTabsWhichAreKept)
{
    MediaAsset asset;
    asset.name = QStringLiteral("clip.mp4");
    QMProject project = QMProject::make({.compositions = {inspectorComposition()}});
    project.assets.push_back(asset);
    // The fixture takes its project by value and gets a copy, so the asset's id can still be read
    // from the local project below.
    InspectorFixture f(project);
    EditorState& editor = f.workspace.editor();
    InspectorPanel panel(f.workspace.context);
    editor.inspectorView().setInspectorTab(InspectorTab::effects);

    editor.selection().selectLayer(f.layerID());
    // The layer was selected just before and the effects tab is set, yet the asset is what shows,
    // and the tab picker is hidden with it.
    editor.selectAsset(project.assets.back().id);
    EXPECT_EQ(panel.shown(), InspectorPanel::Shown::mediaAsset);
    EXPECT_FALSE(panel.tabPicker()->isVisibleTo(&panel));
    EXPECT_EQ(sectionNames(panel), QStringList{QStringLiteral("mediaAssetInspector")});

    editor.selectFile(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")));
    EXPECT_EQ(sectionNames(panel), QStringList{QStringLiteral("fileInspector")});

    editor.selection().clearAssetSelection();
    editor.selection().selectLayer(f.layerID());
    // The tab chosen before the asset and the file were shown is still in force, although the
    // picker was hidden meanwhile.
    EXPECT_EQ(panel.shown(), InspectorPanel::Shown::effectsTab);
    EXPECT_EQ(sectionNames(panel), QStringList{QStringLiteral("effectsSection")});
}

TEST(InspectorPanel, SectionsByLayerKind)
{
    struct Case {
        LayerKind kind;
        QStringList sections;
    };
    // The sections that solid and precomposition layers share, in the order expected on screen.
    // Audio layers have none of them but the header, so their list is written out.
    const QStringList visual{QStringLiteral("layerHeader"), QStringLiteral("transformSection"),
                             QStringLiteral("cropSection"), QStringLiteral("masksSection")};
    for (const Case& c :
         {Case{LayerKind::solid, visual + QStringList{QStringLiteral("contentSection")}},
          Case{LayerKind::audio,
               {QStringLiteral("layerHeader"), QStringLiteral("audioSection"), QStringLiteral("contentSection")}},
          Case{LayerKind::precomposition,
               visual + QStringList{QStringLiteral("audioSection"), QStringLiteral("contentSection")}}}) {
        Composition shown = inspectorComposition();
        // Replaces the fixture's own layer, so the layer under test is the front one, which
        // layerID() returns.
        shown.layers = {layerOfKind(shown, c.kind)};
        InspectorFixture f(shown);
        InspectorPanel panel(f.workspace.context);
        f.workspace.editor().selection().selectLayer(f.layerID());
        EXPECT_EQ(sectionNames(panel), c.sections) << int(c.kind);
    }
}

TEST(InspectorPanel, SelectedLayerRule)
{
    InspectorFixture f;
    EditorState& editor = f.workspace.editor();
    // No primary layer and one selected layer: that layer.
    editor.selection().selectLayers({f.layerID()});
    // Compares addresses: the result has to point to the layer inside the context's composition,
    // not to a copy.
    EXPECT_EQ(InspectorPanel::selectedLayer(f.workspace.context), &f.layer());
    // A primary layer the composition lacks: none, the others untried.
    const QUuid stranger = QUuid::createUuid();
    editor.selection().selectLayers({stranger, f.layerID()});
    EXPECT_EQ(InspectorPanel::selectedLayer(f.workspace.context), nullptr);
}

TEST(InspectorPanel, RefreshesInPlaceAndRowsFollowThePlayhead)
{
    InspectorFixture f;
    InspectorPanel panel(f.workspace.context);
    f.workspace.editor().selection().selectLayer(f.layerID());
    // Taken after the selection, which may itself build sections; from here on the count shows
    // what the later changes cause.
    const int builds = panel.buildCount();

    // A row added to the column, as the later sections do.
    auto* row = new AnimatablePropertyRow(f.workspace.context, QStringLiteral("Rotation"),
                                          f.transform(LayerTransform::Channel::rotation), PropertyEditorKind::angle(),
                                          QMTime::zero);
    // Adding the row to the layout makes the column's widget its parent and owner, so the test
    // doesn't delete it.
    namedChild<QWidget>(panel, "inspectorSections")->layout()->addWidget(row);
    f.workspace.document.renameLayer(f.layerID(), QStringLiteral("Renamed"), f.workspace.undo);
    EXPECT_EQ(panel.buildCount(), builds);
    // "Renamed" has 7 letters, so left(7) checks the name and ignores whatever the label shows
    // after it.
    EXPECT_EQ(namedChild<QLabel>(panel, "layerHeaderName")->text().left(7), QStringLiteral("Renamed"));

    // Emitted by hand, without a seek: what counts is the panel's answer to the signal, which must
    // leave the sections as built.
    Q_EMIT f.workspace.playback().currentTimeChanged();
    EXPECT_EQ(panel.buildCount(), builds);
    EXPECT_EQ(row->time(), f.workspace.playback().currentTime());

    f.workspace.editor().inspectorView().setInspectorTab(InspectorTab::composition);
    // Exactly one more: a tab change has to rebuild the sections, but not twice.
    EXPECT_EQ(panel.buildCount(), builds + 1);
}

TEST(LayerHeaderSection, RowsAndTimecodes)
{
    Composition shown = inspectorComposition();
    Layer parent = LayerFactory::solidLayer(QMColor::white, shown, QMTime::zero);
    // Markup characters in the name, to show below that the label prints them as they are.
    parent.name = QStringLiteral("<b>Rig</b> & co");
    Layer child = layerOfKind(shown, LayerKind::precomposition);
    child.name = QStringLiteral("Nested");
    child.timeRange = QMTimeRange::fromStartEnd(QMTime::fromSeconds(2), QMTime::fromSeconds(5));
    child.parentLayerID = parent.id;
    // The parent has to be in the composition, since the child holds just its id and the header
    // needs its name.
    shown.layers = {child, parent};

    LayerHeaderSection header(child, shown);
    EXPECT_EQ(namedChild<QLabel>(header, "layerHeaderSummary")->text(),
              QStringLiteral("Composition - 00:00:02:00 to 00:00:05:00"));
    // The header is never shown, so isVisible would be false either way; isHidden is true for a
    // child just when it was hidden explicitly.
    EXPECT_FALSE(namedChild<QWidget>(header, "layerHeaderParent")->isHidden());
    auto* parentText = namedChild<QLabel>(header, "layerHeaderParentText");
    EXPECT_EQ(parentText->text(), QStringLiteral("Parented to <b>Rig</b> & co"));
    // By default a QLabel guesses the format and would take this name for rich text, showing Rig
    // in bold and losing the tags.
    EXPECT_EQ(parentText->textFormat(), Qt::PlainText);

    // A parent id that no layer in the composition has: the same header, given the layer again,
    // must hide the row instead of keeping the old name.
    child.parentLayerID = QUuid::createUuid();
    header.setLayer(child, shown);
    EXPECT_TRUE(namedChild<QWidget>(header, "layerHeaderParent")->isHidden());
}

TEST(InspectorPanel, AtItsWidthEveryTabShowsItsTextsWhole)
{
    Composition sequence = inspectorComposition(EditingMode::sequence);
    InspectorFixture f(sequence);
    InspectorPanel panel(f.workspace.context);
    panel.resize(300, 640);
    // With a layer selected, the layer and effects tabs show their sections, so more than a
    // placeholder is measured.
    f.workspace.editor().selection().selectLayer(f.layerID());
    panel.show();
    for (const auto& [tab, name] : {std::pair{InspectorTab::layer, "layer"},
                                    {InspectorTab::effects, "effects"},
                                    {InspectorTab::composition, "composition"}}) {
        f.workspace.editor().inspectorView().setInspectorTab(tab);
        // Lets the layout work queued by the tab change run first; otherwise the texts would be
        // measured at sizes not yet settled.
        QCoreApplication::processEvents();
        EXPECT_EQ(cutShort(panel), "") << name;
        saveSnapshot(panel, QStringLiteral("inspector-%1-tab").arg(QLatin1String(name)));
    }
}

} // namespace
