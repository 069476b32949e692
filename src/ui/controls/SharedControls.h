#pragma once

// Small pieces every panel shares: the panel frame with its header, the
// plain button look, the square symbol buttons and the conversion of view
// colours back to model colours. Sizes and colours come from QMTheme.
//
// Names typed by the user are cleaned with QString::trimmed() (the same white
// space and line breaks as everywhere in the program) and `orIfBlank` from
// platform/text/TextHelpers.h; a model colour is drawn with QMColor::toQColor().

#include "model/animation/QMColor.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The model colour of a view colour, in sRGB; opaque white when the colour
// has no sRGB form (an invalid colour).
QMColor qmColor(const QColor& color);

// A symbol drawn like a glyph of a font: sized for a font of `fontSize`
// pixels, in the widget's text colour (its palette's WindowText) unless a
// colour of its own is set.
class SymbolLabel : public QWidget {
    Q_OBJECT

public:
    SymbolLabel(const QString& systemImage, double fontSize, QWidget* parent = nullptr);

    const QString& systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& systemImage);
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    double m_fontSize;
    QColor m_color; // invalid: the palette's text colour
};

// The button look used throughout the program: the label as it is, at
// opacity 0.6 while pressed, with the whole frame taking clicks and no
// background, border, hover look or focus ring of its own. An owner may
// fade the whole button (a control that has nothing to do at the moment).
//
// A subclass paints its label in `paintLabel`; or a widget given with
// `setLabel` is the label, laid out over the whole button (it takes no
// mouse events of its own, so clicks anywhere press the button). Such a
// label draws itself at `labelOpacity(this)`: the faded looks are drawn
// with the painter's opacity, never with graphics effects, which cannot be
// nested inside a faded card or row without breaking each other's drawing.
class QMPlainButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit QMPlainButton(QWidget* parent = nullptr);

    static constexpr double pressedOpacity = 0.6;

    void setLabel(QWidget* label);
    QWidget* label() const { return m_label; }

    // The opacity the button is drawn at when not pressed (1 unless set).
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    // The opacity it is drawn at now: `opacity`, times the pressed look's.
    double shownOpacity() const;
    // The opacity a label widget of a plain button (or a widget inside one)
    // draws at; 1 for a widget in no plain button's label.
    static double labelOpacity(const QWidget* widget);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void paintLabel(QPainter& painter);
    // The pressed state or the opacity changed; the label is redrawn.
    virtual void shownOpacityChanged();

private:
    void updatePressedLook();

    QWidget* m_label = nullptr;
    double m_opacity = 1;
};

// A 22-pixel square button showing one symbol; `help` is its tooltip and
// status tip.
class IconButton : public QMPlainButton {
    Q_OBJECT

public:
    IconButton(const QString& systemImage, const QString& help, const QColor& color, std::function<void()> action,
               QWidget* parent = nullptr);
    IconButton(const QString& systemImage, const QString& help, std::function<void()> action,
               QWidget* parent = nullptr);

    const QString& systemImage() const { return m_systemImage; }
    const QString& help() const { return m_help; }
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    // A button whose face shows a state changes its symbol with it.
    void setSystemImage(const QString& systemImage);

protected:
    void paintLabel(QPainter& painter) override;

private:
    QString m_systemImage;
    QString m_help;
    QColor m_color;
};

// A 22-pixel square symbol button with an on look (accent symbol on a muted
// accent square) and an off look (tertiary symbol). It keeps no state: the
// owner passes the current value with `setOn`, and its action changes the
// value the owner holds; a click alone never changes the look.
class IconToggleButton : public QMPlainButton {
    Q_OBJECT

public:
    IconToggleButton(const QString& systemImage, bool isOn, const QString& help, std::function<void()> action,
                     QWidget* parent = nullptr);

    const QString& systemImage() const { return m_systemImage; }
    // For a symbol that changes with the value (an open or closed eye).
    void setSystemImage(const QString& systemImage);
    bool isOn() const { return m_isOn; }
    void setOn(bool isOn);

protected:
    void paintLabel(QPainter& painter) override;

private:
    QString m_systemImage;
    bool m_isOn;
};

// The frame of the main panels: a 30-pixel header row with a symbol, the
// title in capitals and an optional accessory at its right end, a divider,
// and the content filling the rest.
class PanelContainer : public QWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 30;

    PanelContainer(const QString& title, const QString& systemImage, QWidget* content = nullptr,
                   QWidget* accessory = nullptr, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    // The title as shown.
    QString displayedTitle() const;
    QWidget* header() const { return m_header; }
    QWidget* content() const { return m_content; }
    QWidget* accessory() const { return m_accessory; }
    // Replace (and delete) the content or the accessory.
    void setContent(QWidget* content);
    void setAccessory(QWidget* accessory);

private:
    QString m_title;
    QWidget* m_header;
    QLabel* m_titleLabel;
    QHBoxLayout* m_headerLayout;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QWidget* m_accessory = nullptr;
};

// A one-pixel line in the theme's divider colour across the width (or,
// vertical, the height) of its place.
class DividerLine : public QWidget {
    Q_OBJECT

public:
    explicit DividerLine(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
