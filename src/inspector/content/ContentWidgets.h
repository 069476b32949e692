#pragma once

// Small pieces the content editors share: a number field whose every gesture
// is one document interaction, plain-text labels in the theme's fonts, and a
// one-line label that shortens its text in the middle.

#include "ui/controls/NumericField.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

class ProjectDocument;
class UndoManager;

namespace contentwidgets {

// How a number field of a content editor is tuned.
struct FieldTuning {
    NumericField::Range range;
    double sensitivity = 0.5;
    int decimals = 1;
    std::optional<QString> suffix;
    int width = 76;
};

// A number field that opens an interaction when a gesture begins, hands
// every value to `live` (which writes it as a live step) and closes the
// interaction as one undo step named `actionName`.
NumericField* interactiveField(double value, const FieldTuning& tuning, ProjectDocument& document,
                               UndoManager& undoManager, const QString& actionName, std::function<void(double)> live);

// A label that shows `text` as it stands (never as markup).
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color);

// A one-line label that keeps the beginning and the end of a text too long
// for it, giving the whole text as its tooltip.
class MiddleElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    // A tooltip shown whether or not the text is shortened.
    void setHoverText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showElided();
    // The full text's width in the label's font, measured once per text and
    // font: shaping a text is most of what a label costs to make and show.
    int fullAdvance() const;

    QString m_fullText;
    QString m_hoverText;
    mutable int m_fullAdvance = -1; // -1: not measured yet
};

} // namespace contentwidgets
