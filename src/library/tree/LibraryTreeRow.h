#pragma once

// One row of the library's trees (the project tree and the disk tree): the
// indent of its depth, a disclosure chevron, a symbol or a thumbnail, a
// title with an optional second line, an optional count badge and an
// optional trailing "+" button. A plain value, painted: it holds no state,
// knows nothing of projects or files and only says where its parts lie,
// paints them and names the tips of its chevron and its button. The view
// that shows it calls `onToggle` for a click on the chevron column and the
// accessory's action for a click on the button; every other gesture is the
// view's.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

struct LibraryTreeRow {
    // The trailing button: a symbol in an 18-pixel square with its own tip.
    struct Accessory {
        QString systemImage;
        QString statusTip;
        std::function<void()> action;
    };

    QString title;
    std::optional<QString> subtitle{};
    QString systemImage;
    qint64 depth = 0;
    bool isSelected = false;
    bool isFolder = false;
    bool isExpanded = false;
    bool isExpandable = false;
    bool isWarning = false;
    std::optional<QString> badge{};
    std::function<void()> onToggle{};
    std::optional<Accessory> accessory{};
    std::optional<QImage> thumbnail{};

    static constexpr double indentPerLevel = 14;
    static constexpr double iconColumn = 16;
    static constexpr double chevronColumn = 14;
    static constexpr double chevronHeight = 22;
    static constexpr double thumbnailWidth = 32;
    static constexpr double thumbnailHeight = 24;
    static constexpr double accessorySide = 18;

    enum class Part { none, chevron, accessory, body };

    // Where the parts lie in a row `width` wide whose top left is the origin.
    // Empty rectangles for parts the row does not have.
    struct Geometry {
        QRectF row;
        QRectF chevron;
        QRectF icon;
        QRectF title;
        QRectF subtitle;
        QRectF badge;
        QRectF accessory;
    };

    double height() const;
    Geometry layout(double width) const;
    Part partAt(const Geometry& geometry, const QPointF& point) const;
    // The tip of the chevron ("Expand", "Collapse") and of the accessory;
    // empty for the body, whose tip is the view's.
    QString statusTip(Part part) const;

    QColor iconColor() const;
    QColor rowBackground() const;

    // Paints the row into `rect` (its height is `height()`).
    void paint(QPainter& painter, const QRectF& rect) const;

    bool hasSubtitleLine() const { return subtitle && !subtitle->isEmpty(); }
};
