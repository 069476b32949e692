#pragma once

// The one control that edits a single number: the number as text with a
// fixed count of decimals and an optional unit, changed by typing and
// confirming, by dragging horizontally anywhere on the control, or by the
// Up and Down arrow keys (ten steps with Shift).
//
// The field owns no model data. It reports every change as a bracket, one
// `onBegin`, one or more `onChange` and one `onCommit`; the owner stores the
// new value and passes it back through `setValue`, and the text follows.
// Numbers are read and written without the locale: a full stop is always
// the decimal point.

#include <QFont>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

class NumericField : public QWidget {
    Q_OBJECT

public:
    // Closed bounds for every reported value.
    struct Range {
        double lower = 0;
        double upper = 0;
    };

    struct Handlers {
        std::function<void()> onBegin;
        std::function<void(double)> onChange;
        std::function<void()> onCommit;
    };

    static constexpr double defaultDragSensitivity = 0.5;
    // A drag scrubs once the pointer is this far from where it was pressed.
    static constexpr double dragThreshold = 2;

    NumericField(double value, std::optional<Range> range, double dragSensitivity, int decimals,
                 std::optional<QString> suffix, std::optional<double> arrowStep, Handlers handlers,
                 QWidget* parent = nullptr);
    NumericField(double value, Handlers handlers, QWidget* parent = nullptr)
        : NumericField(value, std::nullopt, defaultDragSensitivity, 1, std::nullopt, std::nullopt, std::move(handlers),
                       parent)
    {
    }
    ~NumericField() override;

    double value() const { return m_value; }
    // The owner's new value. The text follows, unless the user is typing
    // in the focused edit box.
    void setValue(double value);

    const std::optional<Range>& range() const { return m_range; }
    double dragSensitivity() const { return m_dragSensitivity; }
    int decimals() const { return m_decimals; }
    const std::optional<QString>& suffix() const { return m_suffix; }
    // The change of one arrow-key press: the given step, else 1 for whole
    // numbers and 0.1 otherwise.
    double resolvedArrowStep() const;

    // The content of the edit box.
    QString text() const;
    bool isEditing() const { return m_isEditing; }
    bool isDragging() const { return m_isDragging; }
    QLineEdit* editBox() const { return m_editBox; }

    // `x` in fixed-point with `decimals` digits after a full stop.
    static QString formatted(double x, int decimals);
    // The trimmed text (spaces and tabs) read as a whole finite number:
    // optional sign, digits with at most one full stop, optional exponent.
    static std::optional<double> parse(const QString& text);
    double clamped(double x) const;

    // The text's commit as Return or leaving the box does it.
    void commitText();
    // One arrow-key press: `direction` +1 or -1, ten steps when magnified.
    void nudge(int direction, bool magnified);

    QSize sizeHint() const override;
    // With a range: wide enough to show either bound whole with the unit.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the edit box keeps beside its text: a margin of 2 on each side
    // and the cursor.
    static constexpr int editBoxTextMargins = 5;

    // The width that shows either bound of the range whole beside the unit;
    // 0 without a range. Kept for the font it was measured in.
    int wholeRangeWidth() const;
    bool isEditBoxFocused() const;
    void setTextFromValue(double value);
    // One typed or nudged value as a whole bracket: begin, change, commit.
    void reportBracket(double value);
    void pointerPressed(const QPointF& position);
    // Whether the move belongs to a drag (and so is not the edit box's).
    bool pointerMoved(const QPointF& position);
    // Whether the release ended a drag.
    bool pointerReleased();
    void beginEditingAt(const QPointF& positionInEditBox);

    double m_value;
    std::optional<Range> m_range;
    double m_dragSensitivity;
    int m_decimals;
    std::optional<QString> m_suffix;
    std::optional<double> m_arrowStep;
    Handlers m_handlers;

    QLineEdit* m_editBox = nullptr;
    QLabel* m_suffixLabel = nullptr;

    bool m_isEditing = false;
    bool m_isDragging = false;
    double m_dragStartValue = 0;
    std::optional<QPointF> m_pressPosition;
    // A press in the unfocused edit box waits for its release to tell a
    // click (focus the box) from a drag (scrub).
    bool m_pressDeferredFromEditBox = false;
    mutable std::optional<int> m_wholeRangeWidth;
    mutable QFont m_wholeRangeFont;
};
