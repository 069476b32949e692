#pragma once

// The square symbol buttons of the viewer's header and the transport bar: a
// tinted symbol in a fixed frame, dimmed while pressed. As a toggle it shows
// its on state on a soft accent fill but never flips that state itself: the
// owner sets it from the model it shows. Also the thin line between groups of
// these buttons.

#include "ui/theme/Theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QString>

class StageIconButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look {
        plain,  // the symbol in its colour on a clear background
        toggle, // accent on a soft accent fill while on, tertiary text colour while off
    };

    // A 22 × 22 point button with a 10 point symbol, in the secondary text colour.
    explicit StageIconButton(const QString& symbol, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setLook(Look look);
    Look look() const { return m_look; }
    // The toggle's state, as its owner reads it from the model.
    void setOn(bool on);
    bool isOn() const { return m_on; }
    // The symbol's colour in the plain look.
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // A rounded fill behind the symbol (none when invalid).
    void setFill(const QColor& fill, qreal radius);
    void setFrameSize(const QSize& size);
    void setSymbolSize(int points);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The tinted symbol, drawn again only when what it shows changes.
    const QPixmap& symbolPixmap(int side, const QColor& color);

    QString m_symbol;
    Look m_look = Look::plain;
    bool m_on = false;
    QColor m_color;
    QColor m_fill;
    qreal m_fillRadius = QMTheme::Radius::small;
    QSize m_frame{int(QMTheme::Metrics::iconButton), int(QMTheme::Metrics::iconButton)};
    int m_symbolSize = QMTheme::Metrics::Symbol::standard;
    QPixmap m_pixmap;
    QString m_pixmapKey;
};

// A vertical line `height` pixels high in the theme's divider colour, between
// groups of controls.
QWidget* verticalDivider(int height, QWidget* parent = nullptr);
