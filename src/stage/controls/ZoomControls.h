#pragma once

// The stage's zoom group in the viewer's header: zoom out, a menu showing the
// zoom in effect with fixed levels and fit, zoom in, and fit to view. It works
// only through the editor state's stage zoom; the viewer tells it the size of
// its stage area and of the composition, from which the fit scale follows.
// Its buttons are named "zoomOut", "zoomMenu", "zoomIn" and "zoomFit".

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>

class EditorState;
class QToolButton;
class StageIconButton;

class ZoomControls : public QWidget {
    Q_OBJECT

public:
    // The levels of the menu, in its order.
    static constexpr std::array<double, 4> zoomPresets{0.25, 0.5, 1, 2};
    // The steps of the two buttons; reciprocal, so one undoes the other.
    static constexpr double zoomOutFactor = 0.8;
    static constexpr double zoomInFactor = 1.25;

    // "25%": the factor in percent, truncated.
    static QString presetLabel(double factor);
    // "Fit 42%" while fitting, else "52%": the zoom in percent, rounded half
    // away from zero.
    static QString zoomLabel(double effectiveZoom, bool isAutomatic);

    explicit ZoomControls(EditorState* editor, QWidget* parent = nullptr);

    // The stage area (points; zero before the first layout) and the
    // composition (pixels).
    void setViewSize(const QSizeF& viewSize);
    void setCompositionSize(const QSizeF& compositionSize);
    QSizeF viewSize() const { return m_viewSize; }
    QSizeF compositionSize() const { return m_compositionSize; }

    double fitScale() const;
    // The fit scale while fitting (and it is positive), else the stored zoom.
    double effectiveZoom() const;
    QString zoomLabel() const;

    // The actions of the group.
    void zoomOut();
    void zoomIn();
    void fit();
    void choosePreset(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    EditorState* m_editor;
    QSizeF m_viewSize;
    QSizeF m_compositionSize;
    StageIconButton* m_zoomOut = nullptr;
    QToolButton* m_menuButton = nullptr;
    StageIconButton* m_zoomIn = nullptr;
    StageIconButton* m_fit = nullptr;
};
