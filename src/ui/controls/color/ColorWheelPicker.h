#pragma once

// The colour control used wherever a colour is picked: a swatch that shows
// the colour over a checkerboard and opens, on a click, a popup with the
// colour wheel panel at its trailing edge. It edits the colour through a
// binding and leaves to the binding's owner what a write means; it opens no
// interaction and names no undo step.
//
// The system colour panel (a non-native, non-modal QColorDialog) belongs to
// the picker, so it outlives the popup: every colour it reports is written
// through the binding and, while the popup is open, re-syncs the panel.

#include "ui/controls/PopupToggle.h"
#include "ui/controls/color/ColorWheelPanel.h"

#include <QColorDialog>
#include <QPointer>
#include <QSize>

#include <memory>

class ColorWheelPicker : public PopupToggle {
    Q_OBJECT

public:
    static constexpr QSize defaultSwatchSize{44, 18};
    static constexpr double cornerRadius = 4;
    // The popup: the panel's width plus its padding on each side.
    static constexpr int popupWidth = 236;

    ColorWheelPicker(ColorBinding color, bool supportsOpacity = true, QSize swatchSize = defaultSwatchSize,
                     QWidget* parent = nullptr);
    ~ColorWheelPicker() override;

    bool supportsOpacity() const { return m_supportsOpacity; }
    QMColor color() const { return m_binding.get(); }
    // The owner's colour may have changed: the swatch repaints when the
    // colour it shows differs from the one it painted last.
    void refresh();

    // The open popup's panel; none while closed.
    ColorWheelPanel* panel() const { return m_panel; }
    // The system colour panel, made on first use.
    QColorDialog* systemPanel();
    void openSystemPanel();

    QSize sizeHint() const override { return m_swatchSize; }
    QSize minimumSizeHint() const override { return m_swatchSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void fillPopup(QFrame& popup) override;
    void popupShown() override;
    void popupClosed() override;

private:
    void systemColorChosen(const QColor& color);

    ColorBinding m_binding;
    bool m_supportsOpacity;
    QSize m_swatchSize;
    // The swatch colour of the last paint; invalid before the first.
    QColor m_paintedColor;
    QPointer<ColorWheelPanel> m_panel;
    QPointer<QColorDialog> m_dialog;
};
