/*
 * Checks the zoom controls from both ends: the label, enabled state and colour of their child
 * widgets, and the viewer zoom kept in the editor's stage view. Each test that needs live controls
 * builds a small fixture with a view size and a composition size, which together give the fit
 * scale. It then changes the zoom through a button, a menu action, a direct call or the editor
 * state, and expects the widgets and the stored zoom to agree.
 */
#include "stage/controls/ZoomControls.h"

#include "stage/controls/ViewerControlsButtons.h"
#include "support/NamedChild.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct Zoom {
    EditorState editor;
    // Declared after the editor because it is built with the editor's address; members are
    // destroyed in reverse order, so the editor also outlives the controls.
    ZoomControls controls{&editor};

    Zoom(QSizeF view, QSizeF composition)
    {
        controls.setViewSize(view);
        controls.setCompositionSize(composition);
    }
    // Writes to the editor state, not to the controls, so a test that reads the label afterwards
    // also checks that the controls follow the state.
    void manual(double zoom) { editor.stageView().setViewerZoom(zoom); }
    QString label() const { return namedChild<QToolButton>(controls, "zoomMenu")->text(); }
    bool canZoomOut() const { return namedChild<StageIconButton>(controls, "zoomOut")->isEnabled(); }
    bool canZoomIn() const { return namedChild<StageIconButton>(controls, "zoomIn")->isEnabled(); }
};

} // namespace

TEST(ZoomControlsTest, StepsStartFromTheFitScaleOnShowAndLeaveFitMode)
{
    Zoom zoom({800, 600}, {1920, 1080});
    // Fit takes the smaller of the two ratios: 800/1920 is about 0.417 and 600/1080 about 0.556,
    // so the width decides.
    EXPECT_NEAR(zoom.controls.fitScale(), 800.0 / 1920, 1e-12);
    EXPECT_EQ(zoom.label(), QStringLiteral("Fit 42%"));
    EXPECT_EQ(namedChild<StageIconButton>(zoom.controls, "zoomFit")->color(), QMTheme::Palette::accent());

    namedChild<StageIconButton>(zoom.controls, "zoomIn")->click();
    EXPECT_FALSE(zoom.editor.stageView().isViewerZoomAutomatic());
    // One step multiplies by 1.25: 0.416667 * 1.25 = 0.520833. The step starts from the fit scale,
    // not from 100%.
    EXPECT_NEAR(zoom.editor.stageView().viewerZoom(), 0.5208333333, 1e-9);
    EXPECT_EQ(zoom.label(), QStringLiteral("52%"));
    EXPECT_EQ(namedChild<StageIconButton>(zoom.controls, "zoomFit")->color(), QMTheme::Palette::textSecondary());

    // Out after in comes back to the same zoom.
    namedChild<StageIconButton>(zoom.controls, "zoomOut")->click();
    EXPECT_NEAR(zoom.editor.stageView().viewerZoom(), 800.0 / 1920, 1e-12);

    namedChild<StageIconButton>(zoom.controls, "zoomFit")->click();
    EXPECT_TRUE(zoom.editor.stageView().isViewerZoomAutomatic());
    EXPECT_EQ(zoom.label(), QStringLiteral("Fit 42%"));
}

TEST(ZoomControlsTest, StepButtonsDisableWithinAThousandthOfTheRange)
{
    struct Case {
        const char* name;
        QSizeF view;
        QSizeF composition;
        // When empty, the case stays in fit mode and the step starts from the fit scale.
        std::optional<double> manualZoom;
        bool zoomIn; // the step taken
        QString labelBefore;
        bool canOutBefore, canInBefore;
        double storedAfter;
        QString labelAfter;
        bool canOutAfter, canInAfter;
    };
    // Steps are held to 0.05 through 8: 0.06 / 1.25 = 0.048 is stored as 0.05, and 7 * 1.25 = 8.75
    // as 8. The fit scale itself may lie outside that range, as with 2000/200 = 10, where only the
    // step back towards the range is enabled.
    const Case cases[] = {
        {"manual 0.06 out",
         {800, 600},
         {1920, 1080},
         0.06,
         false,
         QStringLiteral("6%"),
         true,
         true,
         0.05,
         QStringLiteral("5%"),
         false,
         true},
        {"manual 7 in",
         {800, 600},
         {1920, 1080},
         7,
         true,
         QStringLiteral("700%"),
         true,
         true,
         8,
         QStringLiteral("800%"),
         true,
         false},
        {"fit 10 out",
         {2000, 1000},
         {200, 100},
         std::nullopt,
         false,
         QStringLiteral("Fit 1000%"),
         true,
         false,
         8,
         QStringLiteral("800%"),
         true,
         false},
        {"fit 0.03 in",
         {30, 30},
         {1000, 1000},
         std::nullopt,
         true,
         QStringLiteral("Fit 3%"),
         false,
         true,
         0.05,
         QStringLiteral("5%"),
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zoom zoom(c.view, c.composition);
        if (c.manualZoom)
            zoom.manual(*c.manualZoom);
        EXPECT_EQ(zoom.label(), c.labelBefore);
        EXPECT_EQ(zoom.canZoomOut(), c.canOutBefore);
        EXPECT_EQ(zoom.canZoomIn(), c.canInBefore);
        // Calls the step directly, so the result does not depend on a button accepting the click.
        if (c.zoomIn)
            zoom.controls.zoomIn();
        else
            zoom.controls.zoomOut();
        EXPECT_DOUBLE_EQ(zoom.editor.stageView().viewerZoom(), c.storedAfter);
        EXPECT_EQ(zoom.label(), c.labelAfter);
        EXPECT_EQ(zoom.canZoomOut(), c.canOutAfter);
        EXPECT_EQ(zoom.canZoomIn(), c.canInAfter);
    }
    Zoom almostMax({800, 600}, {1920, 1080});
    // 7.9995 is below 8 but only 0.0005 away, so zooming in already counts as exhausted.
    almostMax.manual(7.9995);
    EXPECT_FALSE(almostMax.canZoomIn());
}

TEST(ZoomControlsTest, LabelsRoundHalvesAwayFromZeroAndPresetsTruncate)
{
    // 0.125 is exact in binary, so this is a true half: 12.5 becomes 13, where rounding to even
    // would give 12.
    EXPECT_EQ(ZoomControls::zoomLabel(0.125, false), QStringLiteral("13%"));
    EXPECT_EQ(ZoomControls::zoomLabel(0.124, false), QStringLiteral("12%"));
    EXPECT_EQ(ZoomControls::zoomLabel(0.41666, true), QStringLiteral("Fit 42%"));
    EXPECT_EQ(ZoomControls::presetLabel(0.25), QStringLiteral("25%"));
    EXPECT_EQ(ZoomControls::presetLabel(2), QStringLiteral("200%"));
}

TEST(ZoomControlsTest, MenuOffersPresetsThenFit)
{
    Zoom zoom({800, 600}, {1920, 1080});
    QMenu* menu = namedChild<QToolButton>(zoom.controls, "zoomMenu")->menu();
    // Stops the test here, since the lines below dereference the menu.
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(titles, QStringList({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("100%"),
                                   QStringLiteral("200%"), QStringLiteral("—"), QStringLiteral("Fit")}));

    // Indexes count the separator: 3 is 200%, 4 the separator and 5 Fit.
    menu->actions()[3]->trigger();
    EXPECT_FALSE(zoom.editor.stageView().isViewerZoomAutomatic());
    EXPECT_EQ(zoom.editor.stageView().viewerZoom(), 2);
    EXPECT_EQ(zoom.label(), QStringLiteral("200%"));

    menu->actions()[5]->trigger();
    EXPECT_TRUE(zoom.editor.stageView().isViewerZoomAutomatic());
    // Choosing Fit also writes the fit scale into the stored zoom, replacing the 2.
    EXPECT_NEAR(zoom.editor.stageView().viewerZoom(), 800.0 / 1920, 1e-12);
    EXPECT_EQ(zoom.label(), QStringLiteral("Fit 42%"));
}

TEST(ZoomControlsTest, BeforeTheFirstLayoutFitMeansOneHundredPercent)
{
    // An empty view has no usable ratio (0/1920 would give a zoom of 0), so the fit scale is 1.
    Zoom zoom({0, 0}, {1920, 1080});
    EXPECT_EQ(zoom.label(), QStringLiteral("Fit 100%"));
    // Moves the stored zoom away from 1 first, so the check below passes only if fit() writes it
    // back.
    zoom.manual(3);
    zoom.controls.fit();
    EXPECT_EQ(zoom.editor.stageView().viewerZoom(), 1);
    EXPECT_EQ(zoom.label(), QStringLiteral("Fit 100%"));
}
