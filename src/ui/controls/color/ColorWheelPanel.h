#pragma once

// The content of the colour picker's popup: a hue and saturation wheel, a
// brightness slider, an optional opacity slider, a hex field and a button
// for the system colour panel. The panel edits one bound colour through
// four working values of its own (hue, saturation, brightness, opacity) and
// writes every change of one of them at once; it opens no interaction and
// names no undo step, that is the business of the binding's owner. Because
// it holds hue and saturation itself, a trip through black or grey with its
// own controls comes back to the former hue.
//
// Children by object name: "colorWheel", "brightnessSlider", "alphaSlider"
// (only with opacity), "hexField", "systemColorButton".

#include "model/animation/QMColor.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class ColorWheelArea;
class ColorAmountSlider;

// Reads and writes the colour a control edits; both on the main thread.
struct ColorBinding {
    std::function<QMColor()> get;
    std::function<void(const QMColor&)> set;
};

class ColorWheelPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int wheelSize = 200;
    // Width of the stack inside the popup's padding.
    static constexpr int contentWidth = 212;

    ColorWheelPanel(ColorBinding binding, bool supportsOpacity, std::function<void()> onOpenSystemPanel = {},
                    QWidget* parent = nullptr);

    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    double brightness() const { return m_brightness; }
    double alpha() const { return m_alpha; }
    bool supportsOpacity() const { return m_supportsOpacity; }
    // Each setter writes the colour when the value changed.
    void setHue(double hue);
    void setSaturation(double saturation);
    void setBrightness(double brightness);
    void setAlpha(double alpha);

    QString hexDraft() const;
    // Reads the hex field: six hex digits (one "#" allowed) set the colour
    // with the current opacity; anything else reverts the field.
    void applyHex();
    // Takes the working values and the hex text from the bound colour.
    void syncFromColor();
    // The colour the bound colour is now (its thumb and well follow it).
    QMColor boundColor() const { return m_binding.get(); }

private:
    void push();
    void refreshViews();

    ColorBinding m_binding;
    bool m_supportsOpacity;
    double m_hue = 0;
    double m_saturation = 0;
    double m_brightness = 1;
    bool m_syncing = false;
    double m_alpha = 1;

    ColorWheelArea* m_wheel = nullptr;
    ColorAmountSlider* m_brightnessSlider = nullptr;
    ColorAmountSlider* m_alphaSlider = nullptr;
    QLineEdit* m_hexField = nullptr;
};
