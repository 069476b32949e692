// The Layer tab of a video layer with two masks and its audio section, and
// the Effects tab with three cards (the middle one switched off) and their previews, at the inspector's
// width: the pictures show the preset rows on their cards' own background
// and the audio section's mini buttons as wide as their titles. They are
// also saved for a person to look at (QM_UI_SNAPSHOTS).

#include "InspectorFixtures.h"

#include "inspector/effects/EffectCard.h"
#include "inspector/effects/EffectPresetStrip.h"
#include "inspector/effects/EffectsSection.h"
#include "inspector/panel/InspectorPanel.h"
#include "model/project/MediaAsset.h"
#include "ui/state/EditorState.h"

#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"

#include <QAbstractButton>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The colour `picture`, a grab of `panel`, shows at `point` of `widget`.
QString shownAt(const QImage& picture, const QWidget& panel, const QWidget& widget, const QPoint& point)
{
    return picture.pixelColor(widget.mapTo(&panel, point) * picture.devicePixelRatio()).name(QColor::HexArgb);
}

TEST(InspectorLayerSections, TheLayerAndEffectsTabsAtTheInspectorsWidth)
{
    MediaAsset asset{.name = QStringLiteral("clip.mp4"),
                     .kind = MediaKind::video,
                     .path = QStringLiteral("/nonexistent/clip.mp4"),
                     .duration = QMTime::fromSeconds(5),
                     .hasAudioTrack = true};
    Composition shown = inspectorComposition();
    Layer& layer = shown.layers.mutableAt(0);
    layer.name = QStringLiteral("Interview");
    layer.content = LayerContent::solid(SolidContent(QMColor(0.2, 0.5, 0.8, 1), QMSize(1920, 1080)));
    layer.masks = {LayerMask(MaskPath::rectangle({1920, 1080}, 100), QStringLiteral("Mask 1")),
                   LayerMask(MaskPath::ellipse({1920, 1080}), QStringLiteral("Mask 2"))};
    layer.effects = {EffectInstance(QStringLiteral("blur.gaussian")),
                     EffectInstance(QStringLiteral("color.brightness")),
                     EffectInstance(QStringLiteral("stylize.mosaic"))};
    // First, middle (switched off) and last card.
    layer.effects[1].isEnabled = false;
    QMProject project = QMProject::make({.compositions = {shown}, .assets = {asset}});
    InspectorFixture f(project);
    EditorState& editor = f.workspace.editor();
    InspectorPanel panel(f.workspace.context);
    panel.resize(320, 1500);
    editor.selection().selectLayer(f.layerID());
    panel.show();
    // The Effects tab first: a solid shows the previews.
    editor.inspectorView().setInspectorTab(InspectorViewState::InspectorTab::effects);
    auto* section = namedChild<EffectsSection>(panel, "effectsSection");
    // The cards in view are made as the column is laid out.
    ASSERT_TRUE(runEventLoopUntil([&] { return section->cards().size() == 3; }));
    for (EffectCard* card : section->cards()) {
        auto* strip = namedChild<EffectPresetStrip>(*card, "presetStrip");
        ASSERT_TRUE(runEventLoopUntil([&] { return strip->runsWritten() > 0 || strip->isHidden(); }));
    }
    runEventLoop(std::chrono::milliseconds(50));
    const QImage effects = panel.grab().toImage();
    saveSnapshot(effects, QStringLiteral("inspector-effects-three-cards"));
    // Past its last preset a row shows the card behind it, as the card's
    // margin beside the row does.
    for (EffectCard* card : section->cards()) {
        auto* strip = namedChild<EffectPresetStrip>(*card, "presetStrip");
        if (strip->isHidden())
            continue;
        auto* row = namedChild<QWidget>(*strip, "presetRow");
        int lastTile = 0;
        for (const QAbstractButton* tile : row->findChildren<QAbstractButton*>())
            lastTile = std::max(lastTile, tile->geometry().right());
        const QPoint past(lastTile + 4, row->height() / 2);
        ASSERT_LT(past.x(), row->width());
        const QPoint besideInCard(strip->x() - 2, row->mapTo(card, past).y());
        ASSERT_GE(besideInCard.x(), 0);
        EXPECT_EQ(shownAt(effects, panel, *row, past), shownAt(effects, panel, *card, besideInCard))
            << "card " << card->y();
    }

    // Then the Layer tab of the layer as a video layer with audio.
    f.workspace.document.updateLayer(f.layerID(), QStringLiteral("Make Video"), f.workspace.undo, [&](Layer& l) {
        l.content = LayerContent::video(asset.id);
        l.audio.echoMix = 30;
        l.audio.pitchSemitones = 5;
        l.audio.normalizeGain = 1.7;
    });
    editor.inspectorView().setInspectorTab(InspectorViewState::InspectorTab::layer);
    editor.stageView().setSelectedMaskID(f.layer().masks[1].id);
    runEventLoop(std::chrono::milliseconds(50));
    saveSnapshot(panel, QStringLiteral("inspector-layer-video-masks-audio"));
    EXPECT_EQ(namedChild<QWidget>(panel, "masksSection")->findChildren<QWidget*>(QStringLiteral("maskCard")).size(),
              2);
    // The mini buttons take their titles' width, not a dialog button's.
    auto* audio = namedChild<QWidget>(panel, "audioSection");
    ASSERT_TRUE(audio->isVisible());
    int measured = 0;
    for (const QPushButton* button : audio->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const int title = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_GE(button->width(), title) << button->text().toStdString();
        EXPECT_LE(button->width(), title + 24) << button->text().toStdString();
        ++measured;
    }
    // The five pitch steps, "Reset Pitch" and the two of normalizing.
    EXPECT_EQ(measured, 8);
}

} // namespace
