// Layers with many parts in the inspector's window: only the cards in view
// (and a little around it) are made, scrolling makes the cards that come
// into view and lets go of those far away, a card keeps its folded state
// while it is away, and the preset strips of a stack share one drawing of
// the layer.

#include "InspectorFixtures.h"

#include "inspector/effects/EffectCard.h"
#include "inspector/effects/EffectPresetStrip.h"
#include "inspector/effects/EffectsSection.h"
#include "inspector/effects/PresetSourceCache.h"
#include "inspector/InspectorSection.h"
#include "inspector/masks/MasksSection.h"
#include "inspector/panel/InspectorPanel.h"
#include "ui/state/EditorState.h"

#include "support/EventLoop.h"
#include "support/NamedChild.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using InspectorTab = InspectorViewState::InspectorTab;

// The inspector in a window of the height of a laptop's.
struct InspectorWindow {
    explicit InspectorWindow(InspectorFixture& f) : panel(new InspectorPanel(f.workspace.context))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
        window.resize(300, 700);
        window.show();
        settle();
    }
    static void settle()
    {
        runEventLoop(std::chrono::milliseconds(30));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void scrollTo(int value)
    {
        namedChild<QScrollArea>(*panel, "inspectorScroll")->verticalScrollBar()->setValue(value);
        settle();
    }
    int scrollEnd() const
    {
        return namedChild<QScrollArea>(*panel, "inspectorScroll")->verticalScrollBar()->maximum();
    }

    QWidget window;
    InspectorPanel* panel;
};

Composition maskedComposition(int count)
{
    Composition shown = inspectorComposition();
    Layer& layer = shown.layers.mutableAt(0);
    for (int i = 0; i < count; ++i)
        layer.masks.push_back(LayerMask(MaskPath::rectangle({100, 100}), QStringLiteral("Mask %1").arg(i + 1)));
    return shown;
}

QStringList shownMaskNames(const MasksSection& section)
{
    QStringList names;
    for (const MaskCard* card : section.cards())
        names << namedChild<QLabel>(*card, "maskName")->text();
    return names;
}

TEST(InspectorHeavyLayers, MaskCardsAreMadeForWhatIsInView)
{
    InspectorFixture f(maskedComposition(1000));
    InspectorWindow w(f);
    f.workspace.editor().selection().selectLayer(f.layerID());
    w.settle();
    auto* section = namedChild<MasksSection>(*w.panel, "masksSection");
    const QStringList first = shownMaskNames(*section);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.front(), "Mask 1");
    EXPECT_LT(first.size(), 40) << "cards far below the view are not made";

    // The end of the list: its cards are made, the first ones let go.
    w.scrollTo(w.scrollEnd());
    const QStringList last = shownMaskNames(*section);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_LT(last.size(), 80);
    EXPECT_FALSE(last.contains(QStringLiteral("Mask 1")));
    EXPECT_TRUE(last.contains(QStringLiteral("Mask 1000")));
    EXPECT_EQ(int(section->findChildren<MaskCard*>().size()), int(last.size()));

    // Back at the top, the first card again, showing its mask.
    w.scrollTo(0);
    EXPECT_EQ(shownMaskNames(*section).front(), "Mask 1");

    // At rest the list does nothing.
    struct EventCount : QObject {
        int events = 0;
        bool eventFilter(QObject*, QEvent*) override
        {
            ++events;
            return false;
        }
    } idle;
    QWidget* list = namedChild<QWidget>(*section, "maskCards");
    list->installEventFilter(&idle);
    // On a busy machine the last scroll's own paints and layouts may still be
    // on their way: the list is at rest once a whole window of time passes
    // without an event. A list that keeps scheduling work never gets there.
    for (int window = 0; window < 10; ++window) {
        idle.events = 0;
        runEventLoop(std::chrono::milliseconds(300));
        if (idle.events == 0)
            break;
    }
    list->removeEventFilter(&idle);
    EXPECT_EQ(idle.events, 0);

    // A section let go makes no cards on its way out (while it waits to be
    // freed, its layout still runs).
    f.workspace.editor().selection().selectLayers({});
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    int cards = 0;
    for (const QWidget* widget : QApplication::allWidgets())
        cards += qobject_cast<const MaskCard*>(widget) ? 1 : 0;
    EXPECT_LT(cards, 80);
}

TEST(InspectorHeavyLayers, EffectCardsAreMadeForWhatIsInViewAndKeepTheirFoldedState)
{
    Composition shown = inspectorComposition();
    Layer& layer = shown.layers.mutableAt(0);
    layer.effects.clear();
    for (int i = 0; i < 300; ++i)
        layer.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian")));
    InspectorFixture f(shown);
    InspectorWindow w(f);
    f.workspace.editor().inspectorView().setInspectorTab(InspectorTab::effects);
    f.workspace.editor().selection().selectLayer(f.layerID());
    w.settle();
    auto* section = namedChild<EffectsSection>(*w.panel, "effectsSection");
    const std::vector<EffectCard*> made = section->cards();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.front()->index(), 0);
    EXPECT_LT(made.size(), 20u);
    // The strips of the stack try their presets on one drawing of the layer.
    EXPECT_EQ(section->presetSources()->drawings(), 1);

    const QUuid firstID = f.layer().effects.front().id;
    made.front()->section()->toggle();
    w.settle();
    w.scrollTo(w.scrollEnd());
    EXPECT_EQ(section->card(firstID), nullptr) << "let go while far out of view";
    EXPECT_EQ(section->cards().back()->index(), 299);
    w.scrollTo(0);
    ASSERT_NE(section->card(firstID), nullptr);
    EXPECT_FALSE(section->card(firstID)->section()->isExpanded());
    EXPECT_EQ(section->presetSources()->drawings(), 1);
}

} // namespace
