#pragma once

// The viewer's header row: the player's last build problem, the composition
// size, the preview resolution, the zoom group, the stage surround colour, the
// stage's display switches, full-screen presentation and the assistant. It
// keeps nothing of its own: every control reads and writes the editor state,
// the playback controller or the shared stored settings, and redraws when
// they change. Also the "Preparing preview" badge the viewer lays over the
// stage while the player builds.
//
// Its parts carry object names: "buildProblem" (with "buildProblemLabel"),
// "compositionSize", "previewResolution", "surroundSwatch" (its menu
// "surroundPresets"), "present", "assistant", and each display switch its
// symbol's name ("grid", "viewfinder", …), and the button of the controls
// the row's width cannot hold "overflow".

#include "model/animation/QMColor.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class EditorState;
class PlaybackController;
class WindowServices;
class WorkspaceContext;
class ColorWheelPicker;
class ElidedLabel;
class QHBoxLayout;
class QLabel;
class RowOverflow;
class QMenu;
class QToolButton;
class StageIconButton;
class ZoomControls;

// A colour swatch for the stage surround: a click opens the colour wheel
// without opacity, a secondary click offers presets.
class SurroundColorSwatch : public QWidget {
    Q_OBJECT

public:
    // The colour a stored value stands for: the parsed six digits, else the
    // theme's canvas colour.
    static QMColor colorForHex(const QString& hex);

    explicit SurroundColorSwatch(QWidget* parent = nullptr);

    QMColor color() const;
    // Stores the colour's six digits (its alpha is dropped).
    void chooseColor(const QMColor& color);
    // Opens the colour wheel that edits the surround colour live.
    void openColorPanel();
    ColorWheelPicker* picker() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* m_presets = nullptr;
    ColorWheelPicker* m_picker = nullptr;
};

class ViewerControls : public QWidget {
    Q_OBJECT

public:
    // The display switches of the row, in its order.
    enum class Toggle {
        grid,
        safeAreas,
        centreGuides,
        smartGuides,
        motionPaths,
        masks,
        transformHandles,
        gpuStagePreview,
    };

    // "1920 × 1080": each side truncated toward zero.
    static QString sizeText(const QSizeF& compositionSize);

    // The presentation and assistant buttons ask the window's services,
    // and are disabled while the window offers nothing for them.
    explicit ViewerControls(WorkspaceContext& context, QWidget* parent = nullptr);

    void setCompositionSize(const QSizeF& compositionSize);
    const QSizeF& compositionSize() const { return m_compositionSize; }

    ZoomControls* zoomControls() const { return m_zoom; }
    // Whether the switch is on, as the model says.
    bool isToggleOn(Toggle toggle) const;
    QString toggleTip(Toggle toggle) const;
    void flip(Toggle toggle);

    // As wide as every control, as narrow as the zoom group and the
    // overflow button.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The constructor's builders, one per group of the row, called in the
    // row's order.
    void buildProblem(QHBoxLayout& row);
    void buildPictureControls(QHBoxLayout& row);
    void buildDisplaySwitches(QHBoxLayout& row);
    QWidget* buildWindowButtons(QHBoxLayout& row);
    void buildOverflow(QHBoxLayout& row, QWidget* presentDivider);

    StageIconButton* toggleButton(Toggle toggle) const;
    void refresh();
    void buildResolutionMenu();

    WindowServices& m_services;
    EditorState* m_editor;
    PlaybackController* m_playback;
    QSizeF m_compositionSize;

    QWidget* m_problem = nullptr;
    ElidedLabel* m_problemText = nullptr;
    QLabel* m_size = nullptr;
    QToolButton* m_resolution = nullptr;
    ZoomControls* m_zoom = nullptr;
    SurroundColorSwatch* m_swatch = nullptr;
    std::vector<StageIconButton*> m_toggles;
    StageIconButton* m_present = nullptr;
    StageIconButton* m_assistant = nullptr;
    RowOverflow* m_overflow = nullptr;
};

// The badge that says the player is assembling the composition. It shows
// itself exactly while the controller builds and lets every click through
// to the stage beneath.
class BuildingIndicator : public QWidget {
    Q_OBJECT

public:
    explicit BuildingIndicator(PlaybackController* playback, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    PlaybackController* m_playback;
    int m_spinTimer = 0;
    int m_spinStep = 0;
};
