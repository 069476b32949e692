// The numeric field's brackets of begin, change and commit for typing, the
// arrow keys and drags, driven through real key, focus and mouse events.

#include "ui/controls/NumericField.h"

#include "support/EventLoop.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The value has meaning only for a change; begin and commit leave it at 0.
struct Call {
    enum Kind { begin, change, commit } kind;
    double value = 0;
};

// The field's owner: records every call and, when asked to, stores each
// changed value and passes it back as a real owner does.
struct Owner {
    std::vector<Call> calls;
    bool passesValueBack = false;
    NumericField* field = nullptr;

    NumericField::Handlers handlers()
    {
        // Filled in the order begin, change, commit. The lambdas keep a pointer to this Owner, so
        // it must stay in place and outlive the field.
        return {[this] { calls.push_back({Call::begin}); },
                [this](double v) {
                    calls.push_back({Call::change, v});
                    // With the flag off the field's value stays as it was, which lets a test see
                    // the text fall back. With it on, setValue is called from inside the field's
                    // own change report.
                    if (passesValueBack && field)
                        field->setValue(v);
                },
                [this] { calls.push_back({Call::commit}); }};
    }

    // The values of the one bracket recorded; fails unless exactly one
    // bracket (begin, changes, commit) was reported.
    std::vector<double> bracket() const
    {
        std::vector<double> values;
        EXPECT_GE(calls.size(), 3u);
        // The expectation above does not stop the function, so this return keeps front() and
        // back() from being called on an empty vector.
        if (calls.size() < 3)
            return values;
        EXPECT_EQ(calls.front().kind, Call::begin);
        EXPECT_EQ(calls.back().kind, Call::commit);
        // Skips the first and last call. For begin, change 55, change 50, commit it returns {55,
        // 50}; a second begin in between would fail the kind check.
        for (size_t i = 1; i + 1 < calls.size(); ++i) {
            EXPECT_EQ(calls[i].kind, Call::change);
            values.push_back(calls[i].value);
        }
        return values;
    }
};

// Constructor arguments with defaults, so a test names just what it changes:
// FieldOptions::of(5).within(0, 100) keeps one decimal and no suffix. The chained setters return
// the same object.
struct FieldOptions {
    double value = 5;
    std::optional<NumericField::Range> range;
    double sensitivity = NumericField::defaultDragSensitivity;
    int decimals = 1;
    std::optional<QString> suffix;
    std::optional<double> arrowStep;

    static FieldOptions of(double value)
    {
        FieldOptions options;
        options.value = value;
        return options;
    }
    FieldOptions& within(double lower, double upper)
    {
        range = NumericField::Range{lower, upper};
        return *this;
    }
    FieldOptions& scrubbing(double pointsToUnits)
    {
        sensitivity = pointsToUnits;
        return *this;
    }
    FieldOptions& showing(int decimalCount, std::optional<double> step = std::nullopt)
    {
        decimals = decimalCount;
        arrowStep = step;
        return *this;
    }
    FieldOptions& unit(const QString& text)
    {
        suffix = text;
        return *this;
    }
};

// A window with the field and a second edit box that focus can move to.
class NumericFieldTest : public testing::Test {
protected:
    // May be called repeatedly in one test. Assigning the window deletes the previous one with its
    // field and edit box, so widget pointers taken before the call are invalid after it.
    void make(const FieldOptions& options = {})
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        field = new NumericField(options.value, options.range, options.sensitivity, options.decimals, options.suffix,
                                 options.arrowStep, owner.handlers());
        owner.field = field;
        other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        window->resize(300, 40);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Focus starts on the other box, so that a later focusBox() is a real focus change.
        // Clearing the calls last drops anything reported during set-up.
        other->setFocus(Qt::OtherFocusReason);
        owner.calls.clear();
    }

    QLineEdit* box() const { return field->editBox(); }

    void focusBox() { box()->setFocus(Qt::TabFocusReason); }
    void focusElsewhere() { other->setFocus(Qt::TabFocusReason); }

    // Leaves the edit unfinished, for the test to end with a key or a focus change. The explicit
    // delete matters for empty text, where keyClicks sends nothing and the old number would stay.
    void type(const QString& text)
    {
        focusBox();
        box()->selectAll();
        box()->del();
        QTest::keyClicks(box(), text);
    }

    // Mouse events as the window system delivers them to `target`, with
    // positions in the target's coordinates.
    static void send(QWidget* target, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
    {
        // Qt names no button for a move and carries the held ones in `buttons`; a release names
        // the left button, which is by then gone from `buttons`.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Offsets are measured from the press point, not from the previous move, so {10, 0} then {0,
    // 0} goes out and back. The release repeats the last position.
    static void drag(QWidget* target, QPointF from, const std::vector<QPointF>& offsets)
    {
        send(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (const QPointF& offset : offsets)
            send(target, QEvent::MouseMove, from + offset, Qt::LeftButton);
        send(target, QEvent::MouseButtonRelease, from + (offsets.empty() ? QPointF() : offsets.back()), Qt::NoButton);
    }

    // Declared before the window, so destroyed after it: the field's handlers still point here
    // while the widgets are torn down.
    Owner owner;
    std::unique_ptr<QWidget> window;
    NumericField* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST(NumericFieldText, FormatsWithoutTheLocale)
{
    // German writes a decimal comma, so a formatter that used the default locale would fail. The
    // default is process-wide, which is why it is set to C again at the end for later tests.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(NumericField::formatted(1.25, 1), QStringLiteral("1.2")); // ties to even, as printf does
    EXPECT_EQ(NumericField::formatted(1234567.891, 2), QStringLiteral("1234567.89"));
    EXPECT_EQ(NumericField::formatted(-0.5, 0), QStringLiteral("-0"));
    EXPECT_EQ(NumericField::formatted(-3.14159, 3), QStringLiteral("-3.142"));
    EXPECT_EQ(NumericField::formatted(7, -2), QStringLiteral("7"));
    // 301 digits, the point and one decimal: no exponent form even for a number this large.
    EXPECT_EQ(NumericField::formatted(1e300, 1).size(), 303);
    QLocale::setDefault(QLocale::c());
}

TEST(NumericFieldText, ParsesWholeFiniteNumbersOnly)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Spaces and tabs around the number are dropped, but a newline is not. A comma is refused both
    // as a decimal and as a group sign, and 1e999 is refused because it overflows a double.
    const Case cases[] = {
        {"7.25", 7.25},
        {" \t7.25\t ", 7.25},
        {"-2.5E-1", -0.25},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e2", 100},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1,5", std::nullopt},
        {"1,000", std::nullopt},
        {"5 px", std::nullopt},
        {"+-3", std::nullopt},
        {"--3", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0x10", std::nullopt},
        {"\n5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumericField::parse(QString::fromUtf8(c.text)), c.value);
    }
}

TEST_F(NumericFieldTest, ReturnCommitsTypedTextAsOneBracket)
{
    struct Case {
        const char* typed;
        std::optional<double> reported;
    };
    // No value means the text is not a usable number and nothing at all is reported. Numbers are
    // clamped to 0..100, so 150 reports 100 and -4 reports 0, but they are not rounded to the
    // shown decimal: 1.234 goes out whole.
    const Case cases[] = {
        {"", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"1e999", std::nullopt},
        {" 7.25 ", 7.25},
        {"150", 100},
        {"-4", 0},
        {"1.234", 1.234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        make(FieldOptions::of(5).within(0, 100));
        type(QString::fromUtf8(c.typed));
        QTest::keyClick(box(), Qt::Key_Return);
        if (c.reported) {
            EXPECT_EQ(owner.bracket(), std::vector<double>{*c.reported});
        } else {
            EXPECT_TRUE(owner.calls.empty());
        }
        // The owner kept its value: the text shows it again.
        EXPECT_EQ(field->text(), QStringLiteral("5.0"));
        EXPECT_FALSE(field->isEditing());
        // Return has committed: leaving the box reports nothing more.
        owner.calls.clear();
        focusElsewhere();
        EXPECT_TRUE(owner.calls.empty());
    }
}

TEST_F(NumericFieldTest, TextFollowsTheOwnersValueExceptWhileTyping)
{
    make(FieldOptions::of(5));
    owner.passesValueBack = true;
    type(QStringLiteral("12.345"));
    field->setValue(3); // an undo from elsewhere while typing
    EXPECT_EQ(field->text(), QStringLiteral("12.345"));
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(owner.bracket(), std::vector<double>{12.345});
    // The owner passed 12.345 back during the bracket, so the text follows the value again,
    // rounded to one decimal.
    EXPECT_EQ(field->text(), QStringLiteral("12.3"));

    focusElsewhere();
    field->setValue(-1.25);
    EXPECT_EQ(field->text(), QStringLiteral("-1.2"));
}

TEST_F(NumericFieldTest, EveryFocusVisitEndsInACommitOfTheShownNumber)
{
    make(FieldOptions::of(1.234));
    focusBox();
    EXPECT_TRUE(field->isEditing());
    focusElsewhere();
    // Leaving the box commits the shown text, so 1.234 comes out as 1.2 though nothing was typed.
    EXPECT_EQ(owner.bracket(), std::vector<double>{1.2});
    EXPECT_FALSE(field->isEditing());

    // A click into the box is a visit too.
    owner.calls.clear();
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(5, box()->height() / 2));
    EXPECT_TRUE(box()->hasFocus());
    EXPECT_TRUE(field->isEditing());
    // Gaining focus reports nothing by itself; the whole bracket, begin included, comes when the
    // box is left.
    EXPECT_TRUE(owner.calls.empty());
    focusElsewhere();
    EXPECT_EQ(owner.bracket(), std::vector<double>{1.2});
}

TEST_F(NumericFieldTest, ArrowKeysNudgeByTheResolvedStep)
{
    struct Case {
        const char* name;
        int decimals;
        std::optional<double> arrowStep;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double value;
        double reported;
        const char* shown;
    };
    // The step is 0.1, or 1 when no decimals are shown, unless one is given. Shift multiplies it
    // by ten, so a given 5 moves 5 to 55. Counting starts at the shown number: 1.234 reads 1.2 and
    // goes to 1.3. Results are clamped, as 80 + 50 becomes 100.
    const Case cases[] = {
        {"one decimal, up", 1, std::nullopt, Qt::Key_Up, Qt::NoModifier, 5, 5.1, "5.1"},
        {"one decimal, shift up", 1, std::nullopt, Qt::Key_Up, Qt::ShiftModifier, 5, 6, "6.0"},
        {"whole, down", 0, std::nullopt, Qt::Key_Down, Qt::NoModifier, 5, 4, "4"},
        {"whole, shift down", 0, std::nullopt, Qt::Key_Down, Qt::ShiftModifier, 15, 5, "5"},
        {"three decimals", 3, std::nullopt, Qt::Key_Up, Qt::NoModifier, 5, 5.1, "5.100"},
        {"given step, shift", 1, 5.0, Qt::Key_Up, Qt::ShiftModifier, 5, 55, "55.0"},
        {"from the shown number", 1, std::nullopt, Qt::Key_Up, Qt::NoModifier, 1.234, 1.3, "1.3"},
        {"clamped to the bound", 1, 50.0, Qt::Key_Up, Qt::NoModifier, 80, 100, "100.0"},
        {"clamped below", 1, std::nullopt, Qt::Key_Down, Qt::ShiftModifier, 0.5, 0, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(FieldOptions::of(c.value).within(0, 100).showing(c.decimals, c.arrowStep));
        focusBox();
        QTest::keyClick(box(), c.key, c.modifiers);
        const std::vector<double> values = owner.bracket();
        ASSERT_EQ(values.size(), 1u);
        EXPECT_NEAR(values[0], c.reported, 1e-9);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(field->isEditing());
    }
}

TEST_F(NumericFieldTest, ArrowKeysStayWithTheBoxWhereTheWindowBindsThem)
{
    make(FieldOptions::of(5));
    int stepped = 0;
    auto* step = new QAction(window.get());
    step->setShortcuts({QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_Down)});
    QObject::connect(step, &QAction::triggered, [&] { ++stepped; });
    window->addAction(step);
    focusBox();
    // Qt offers a key to the focused widget as a shortcut override before it triggers an action.
    // The override has to be accepted there, or the QAction would take the arrow.
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_NEAR(owner.bracket().at(0), 4.9, 1e-9);
    EXPECT_EQ(stepped, 0);
    // Elsewhere in the window the command has the keys.
    focusElsewhere();
    owner.calls.clear();
    QTest::keyClick(other, Qt::Key_Up);
    EXPECT_EQ(stepped, 1);
}

TEST_F(NumericFieldTest, NudgeStartsFromTypedTextWhenItIsANumber)
{
    make(FieldOptions::of(5));
    type(QStringLiteral("7"));
    QTest::keyClick(box(), Qt::Key_Up);
    EXPECT_NEAR(owner.bracket().at(0), 7.1, 1e-9);

    make(FieldOptions::of(5));
    // Text that does not parse falls back to the field's value, so the nudge gives 5 + 0.1.
    type(QStringLiteral("seven"));
    QTest::keyClick(box(), Qt::Key_Up);
    EXPECT_NEAR(owner.bracket().at(0), 5.1, 1e-9);
}

TEST_F(NumericFieldTest, NudgedTextStaysUntilFocusLeavesThenCommitsOnce)
{
    make(FieldOptions::of(1.25));
    focusBox();
    QTest::keyClick(box(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_NEAR(owner.bracket().at(0), 2.2, 1e-9);
    // The owner stores the unrounded value; the shown text stays.
    field->setValue(2.25);
    EXPECT_EQ(field->text(), QStringLiteral("2.2"));
    owner.calls.clear();
    // Leaving commits the shown text once more, so the owner gets 2.2 and not the 2.25 it stored.
    focusElsewhere();
    EXPECT_NEAR(owner.bracket().at(0), 2.2, 1e-9);
}

TEST_F(NumericFieldTest, DragsScrubHorizontallyFromTheStartValue)
{
    struct Case {
        const char* name;
        double sensitivity;
        std::vector<QPointF> moves;
        std::vector<double> reported; // empty: no bracket at all
    };
    // The result is 50 plus horizontal distance times sensitivity: 10 * 0.5 gives 55, -30 * 1
    // gives 20, and 40 * 2 is clamped to 100. Distance counts from the press, so coming back
    // reports 50 again. Vertical travel adds nothing to the value but does count towards the
    // threshold, which is why moving 8 down still reports 50.
    const Case cases[] = {
        {"shorter than the threshold", 0.5, {{1, 0}, {1.5, 1}}, {}},
        {"ten to the right", 0.5, {{10, 0}}, {55}},
        {"there and back", 0.5, {{10, 0}, {0, 0}}, {55, 50}},
        {"thirty to the left", 1, {{-30, 0}}, {20}},
        {"vertical only", 1, {{0, 8}}, {50}},
        {"clamped", 2, {{40, 0}}, {100}},
    };
    for (const bool onEditBox : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (onEditBox ? " (edit box)" : " (margin)"));
            make(FieldOptions::of(50).within(0, 100).scrubbing(c.sensitivity));
            QWidget* target = onEditBox ? static_cast<QWidget*>(box()) : field;
            const QPointF start = onEditBox ? QPointF(10, box()->height() / 2.0) : QPointF(3, field->height() / 2.0);
            drag(target, start, c.moves);
            if (c.reported.empty()) {
                EXPECT_TRUE(owner.calls.empty());
            } else {
                EXPECT_EQ(owner.bracket(), c.reported);
            }
            EXPECT_FALSE(field->isDragging());
            // A drag is not a click: the box does not take focus.
            if (!c.reported.empty()) {
                EXPECT_FALSE(box()->hasFocus());
            }
        }
    }
}

TEST_F(NumericFieldTest, DragReportsUnroundedValuesAndTheTextFollowsRounded)
{
    make(FieldOptions::of(12).scrubbing(0.1234));
    owner.passesValueBack = true;
    QWidget* target = field;
    const QPointF start(3, field->height() / 2.0);
    send(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(target, QEvent::MouseMove, start + QPointF(5, 0), Qt::LeftButton);
    EXPECT_TRUE(field->isDragging());
    // 12 + 5 * 0.1234 is 12.617, passed back by the owner and shown with one decimal.
    EXPECT_EQ(field->text(), QStringLiteral("12.6"));
    send(target, QEvent::MouseButtonRelease, start + QPointF(5, 0), Qt::NoButton);
    ASSERT_EQ(owner.bracket().size(), 1u);
    EXPECT_DOUBLE_EQ(owner.bracket()[0], 12 + 5 * 0.1234);
}

TEST_F(NumericFieldTest, DragOverTheFocusedBoxTakesOverTypedText)
{
    make(FieldOptions::of(10));
    owner.passesValueBack = true;
    type(QStringLiteral("99"));
    // At the default sensitivity 4 points add 2, counted from the field's value 10 and not from
    // the typed 99.
    drag(box(), QPointF(10, box()->height() / 2.0), {{4, 0}});
    EXPECT_EQ(owner.bracket(), std::vector<double>{12});
    EXPECT_EQ(field->text(), QStringLiteral("12.0"));
    // Leaving the box does not put the typed 99 back.
    owner.calls.clear();
    focusElsewhere();
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(field->value(), 12);
}

TEST_F(NumericFieldTest, SuffixIsALabelBesideTheText)
{
    make(FieldOptions::of(90).unit(QStringLiteral("°")));
    auto* label = field->findChild<QLabel*>(QStringLiteral("numericFieldSuffix"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("°"));
    EXPECT_EQ(field->text(), QStringLiteral("90.0"));
    EXPECT_GT(label->x(), box()->x());

    make(FieldOptions::of(90));
    EXPECT_EQ(field->findChild<QLabel*>(QStringLiteral("numericFieldSuffix")), nullptr);
}

TEST_F(NumericFieldTest, AtItsLeastWidthARangedFieldShowsEitherBoundWhole)
{
    make(FieldOptions::of(100).within(-200, 200).unit(QStringLiteral("%")));
    field->setMinimumWidth(0);
    // The lower bound gives the longer text because of its sign: "-200.0" against "200.0".
    for (const double value : {-200.0, 200.0}) {
        field->setValue(value);
        field->setFixedWidth(field->minimumSizeHint().width());
        // The layout may give the box its new width only while events are processed, so measuring
        // earlier could read the old one.
        QApplication::processEvents();
        const int needed = box()->fontMetrics().horizontalAdvance(field->text()) + 4;
        EXPECT_GE(box()->width(), needed) << field->text().toStdString();
    }
}

} // namespace
