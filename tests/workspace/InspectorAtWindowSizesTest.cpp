// The inspector in the document window at the sizes people give it: its
// row names, numbers and texts shown whole, and a preset strip too narrow
// for its tiles saying that it scrolls.

#include "document/LayerFactory.h"
#include "inspector/panel/InspectorPanel.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "support/NamedChild.h"
#include "support/ShownWhole.h"
#include "support/Snapshot.h"
#include "ui/controls/ScrollEdgeFade.h"
#include "WorkspaceWindowFixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

using InspectorTab = InspectorViewState::InspectorTab;

// Each test goes through both sizes in one window, so whatever a pass changes must be undone
// before the next.
const QSize windowSizes[] = {QSize(1280, 800), QSize(1920, 1080)};

// Used in failure messages and snapshot names; QSize(1280, 800) gives "1280x800".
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
        // Added without an undo step, so the first undo in a test takes back the test's own edit
        // and not the layer.
        document->performWithoutUndo([&](QMProject& project) {
            project.updateActiveComposition([&](Composition& composition) {
                Layer layer = LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero);
                // The id is new and matches no composition in the project; what matters here is
                // the kind of content.
                layer.content = LayerContent::precomposition(QUuid::createUuid());
                layer.effects = {EffectInstance(QStringLiteral("blur.gaussian"))};
                id = layer.id;
                composition.layers.push_back(layer);
            });
        });
        return id;
    }

    // Needs an open window. The size and the tab are both set before settle(), so that the panel
    // is laid out for them when the caller measures it.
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
            // Setting the mode alone leaves the old tracks, so the tracks of a freshly made
            // sequence are taken over as well.
            composition.tracks = Composition::make({.editingMode = EditingMode::sequence}).tracks;
        });
    });
    open();
    for (const QSize& size : windowSizes) {
        InspectorPanel& panel = showAt(size, InspectorTab::composition);
        // An empty result means no text is cut short; anything else is printed by the failed
        // comparison.
        EXPECT_EQ(cutShort(panel), "") << sizeName(size).toStdString();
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
        EXPECT_EQ(cutShort(panel), "") << sizeName(size).toStdString();

        // The widest volume there is, typed into its field.
        NumericField* volume = nullptr;
        // The row is found by its title, since every row's field goes by the same object name,
        // "propertyField".
        for (auto* row : panel.findChildren<AnimatablePropertyRow*>())
            if (row->title() == QStringLiteral("Volume"))
                volume = namedChild<NumericField>(*row, "propertyField");
        ASSERT_NE(volume, nullptr);
        QLineEdit* box = volume->editBox();
        // The click gives the field the focus, and Ctrl+A selects the old number so that typing
        // replaces it; otherwise the digits would be added to it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("200"));
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        // The document and the field are checked apart: the stored value is 200, while the field
        // shows "200.0", and that longer text is what the next check measures.
        EXPECT_EQ(document->property(PropertyAddress::audioVolume(id))->doubleValueAt(QMTime::zero, 0), 200);
        EXPECT_EQ(volume->text(), QStringLiteral("200.0"));
        EXPECT_EQ(cutShort(panel), "") << sizeName(size).toStdString();
        saveSnapshot(panel, QStringLiteral("inspector-layer-") + sizeName(size));
        // Takes back the typed volume so that the second size starts from the same value as the
        // first.
        undo.undo();
    }
}

TEST_F(InspectorAtWindowSizes, PresetStripTooNarrowFadesAndScrolls)
{
    const QUuid id = addNestedLayer();
    open();
    editor().selection().selectLayer(id);
    for (const QSize& size : windowSizes) {
        SCOPED_TRACE(sizeName(size).toStdString());
        InspectorPanel& panel = showAt(size, InspectorTab::effects);
        auto* strip = namedChild<QWidget>(panel, "presetStrip");
        auto* scroll = strip->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        QWidget* viewport = scroll->viewport();
        // The right edge of the last tile, in viewport coordinates, must lie beyond the viewport.
        // If the tile fitted, there would be nothing to fade and the checks below would mean
        // nothing.
        QWidget* last = namedChild<QWidget>(*strip, "preset.Dreamy");
        // The last tile does not fit: the trailing edge fades into the panel.
        ASSERT_GT(last->mapTo(viewport, QPoint(last->width(), 0)).x(), viewport->width());
        auto* fade = namedChild<ScrollEdgeFade>(*strip, "scrollEdgeFade");
        EXPECT_TRUE(fade->isVisible());
        EXPECT_TRUE(fade->fadesTrailing());
        EXPECT_FALSE(fade->fadesLeading());
        const QImage picture = viewport->grab().toImage();
        // Samples the last column of pixels a third of the way down the tile, where the tile's own
        // picture would show if the edge did not fade.
        const QColor edge = picture.pixelColor(picture.width() - 1, last->y() + last->height() / 3);
        const QColor surface = namedChild<QWidget>(panel, "inspectorColumn")->palette().color(QPalette::Window);
        // Adds up the differences of the three colour channels: 2, 2 and 2 still pass, 3, 2 and 2
        // do not.
        EXPECT_LE(std::abs(edge.red() - surface.red()) + std::abs(edge.green() - surface.green())
                      + std::abs(edge.blue() - surface.blue()),
                  6)
            << edge.name().toStdString() << " against " << surface.name().toStdString();
        saveSnapshot(panel, QStringLiteral("inspector-effects-") + sizeName(size));

        // The wheel alone is the inspector's; with Shift it brings the last
        // tile in, and the leading edge fades.
        const auto turnWheel = [&](Qt::KeyboardModifiers modifiers) {
            // One notch towards the user: an angle of -120 with no pixel distance, as a plain
            // mouse wheel sends it.
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        turnWheel(Qt::NoModifier);
        // The strip must not move on a plain turn, or it would hold up the scrolling of the
        // inspector while the pointer is over it.
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
        turnWheel(Qt::ShiftModifier);
        // A single notch has to reach the end at both sizes, so the hidden part of the strip may
        // be no longer than one wheel step.
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), scroll->horizontalScrollBar()->maximum());
        EXPECT_LE(last->mapTo(viewport, QPoint(last->width(), 0)).x(), viewport->width());
        EXPECT_TRUE(fade->fadesLeading());
        EXPECT_FALSE(fade->fadesTrailing());
        // The window is used again for the next size, which expects the strip at its start with no
        // leading fade.
        scroll->horizontalScrollBar()->setValue(0);
    }
}

} // namespace
