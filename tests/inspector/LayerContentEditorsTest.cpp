// The Layer tab's content editors as the panel shows them: the text, shape
// and solid editors' writes and undo steps, clamping and arrow steps, the
// shape rows by kind, the solid's size text and the source details.

#include "InspectorFixtures.h"

#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"
#include "ui/controls/ElidedLabel.h"
#include "inspector/content/LayerContentSection.h"
#include "inspector/content/ShapeContentEditor.h"
#include "inspector/content/SolidContentEditor.h"
#include "inspector/panel/InspectorPanel.h"
#include "model/project/MediaAsset.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/SwitchControl.h"
#include "ui/controls/color/ColorWheelPanel.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/state/EditorState.h"

#include "support/NamedChild.h"
#include "support/ShownWhole.h"
#include "support/Snapshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ShapeType = ShapeContent::ShapeType;

// A composition holding one layer of each content the editors show.
struct ContentLayers {
    // The rate is set apart from the video's 60000/1001 below, so a timecode counted at the wrong
    // one of the two would show.
    Composition composition = Composition::make({.frameRate = FrameRate::fps25});
    MediaAsset video{.name = QStringLiteral("Interview take 3"),
                     .kind = MediaKind::video,
                     .path = QStringLiteral("/nonexistent/interview.mov"),
                     .duration = QMTime::fromSeconds(10),
                     .naturalSize = QMSize(1920, 1080),
                     .frameRate = FrameRate(60000, 1001)};
    // The ids of the layers, filled in by the constructor. Tests pick a layer by a pointer to one
    // of these members, such as &ContentLayers::shape.
    QUuid text, shape, solid, footage, orphan, adjustment;

    ContentLayers()
    {
        // Takes the layer by value and returns its id, which stays valid while the vector grows,
        // as a reference into it would not.
        auto add = [this](Layer layer) {
            composition.layers.push_back(layer);
            return layer.id;
        };
        text = add(LayerFactory::textLayer(composition, QMTime::zero));
        shape = add(LayerFactory::shapeLayer(ShapeType::star, composition, QMTime::zero));
        solid = add(LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero));
        // The footage layer starts as a solid one and has its content replaced. Its source start
        // of 2.5 seconds falls between two frames at 25 frames per second, which the in point's
        // text has to cope with.
        Layer footageLayer = LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero);
        footageLayer.content = LayerContent::video(video.id);
        footageLayer.sourceStart = QMTime::fromSeconds(2.5);
        footage = add(footageLayer);
        Layer orphanLayer = footageLayer;
        // The copy needs an id of its own, or a lookup by id could not tell it from the footage
        // layer.
        orphanLayer.id = QUuid::createUuid();
        orphanLayer.content = LayerContent::video(QUuid::createUuid());
        orphan = add(orphanLayer);
        adjustment = add(LayerFactory::adjustmentLayer(composition, QMTime::zero));
    }
    // Only `video` is listed as an asset, so the random id in the orphan's content finds none.
    QMProject project() const { return QMProject::make({.compositions = {composition}, .assets = {video}}); }
};

// The panel with one layer selected.
struct ContentFixture {
    // The order of the members matters: the fixture is built from the layers' project, and the
    // panel from the fixture's context. They are destroyed the other way round, the panel first.
    ContentLayers layers;
    InspectorFixture f{layers.project()};
    InspectorPanel panel{f.workspace.context};

    explicit ContentFixture(QUuid ContentLayers::*which = &ContentLayers::text)
    {
        // The panel exists already when the layer is selected, so it has to follow the change of
        // selection, as it does in use.
        f.workspace.editor().selection().selectLayer(layers.*which);
    }
    const Layer& layer(QUuid ContentLayers::*which = &ContentLayers::text) const
    {
        // Reads from the document on each call and so sees the edits made meanwhile, while
        // `layers` keeps the state from before them. The layer must exist, as the result of the
        // lookup is dereferenced.
        return *f.composition().layer(layers.*which);
    }
    const TextContent& text() const { return *layer().content.textContent(); }
    const ShapeContent& shape() const { return *layer(&ContentLayers::shape).content.shapeContent(); }
    // Null when the selected layer has no content editor, as for an adjustment layer.
    InspectorSection* editor() const { return namedChild<LayerContentSection>(panel, "contentSection")->editor(); }
    template <class T>
    T* child(const char* name) const
    {
        return namedChild<T>(panel, name);
    }
    // The names of the undo steps, newest first; undoes them all.
    QStringList undoAll()
    {
        QStringList names;
        while (f.workspace.undo.canUndo()) {
            // The name has to be read before the undo, which makes the next older step the current
            // one.
            names << f.workspace.undo.undoActionName();
            f.workspace.undo.undo();
        }
        return names;
    }
};

void send(QWidget* target, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    // A move is caused by no button, so `button` is empty for it and the held button is given in
    // `buttons` alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
    // Delivered at once and not queued, so the event can live on the stack and its effects are
    // there when the call returns.
    QApplication::sendEvent(target, &event);
}

// A horizontal drag over the field's edit box through `steps` positions.
void dragField(NumericField* field, const std::vector<double>& steps)
{
    // The steps are offsets from the point of the press and not from one another: {10, 30, 0} goes
    // out to 30 and comes back to the start. There must be at least one, since the release takes
    // its place from the last.
    QWidget* box = field->editBox();
    const QPointF start(10, box->height() / 2.0);
    send(box, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (double dx : steps)
        send(box, QEvent::MouseMove, start + QPointF(dx, 0), Qt::LeftButton);
    send(box, QEvent::MouseButtonRelease, start + QPointF(steps.back(), 0), Qt::NoButton);
}

QStringList shownRowTitles(const InspectorSection& section)
{
    QStringList titles;
    for (const InspectorRow* row : section.findChildren<InspectorRow*>())
        if (row->isVisibleTo(&section))
            titles << row->title();
    return titles;
}

TEST(TextContentEditor, EachEditIsOneStepAndFieldsClampAndStep)
{
    ContentFixture t;
    ASSERT_EQ(t.editor()->objectName(), QStringLiteral("textContentSection"));
    EXPECT_EQ(t.editor()->title(), QStringLiteral("Text"));
    EXPECT_TRUE(t.editor()->isExpanded());

    // Three typed characters: three writes.
    auto* box = t.child<QPlainTextEdit>("textBox");
    // New text goes in at the cursor, so it has to stand at the end for the letters to follow
    // "Text".
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral("abc"));
    EXPECT_EQ(t.text().string, QStringLiteral("Textabc"));
    // Four characters and the three typed ones. The cursor is still at the end, so the refreshes
    // after the writes have not moved it.
    EXPECT_EQ(box->textCursor().position(), 7);

    // Alignment: one step for a new one, none for the one already set.
    t.child<QToolButton>("textAlignment.right")->click();
    // The second click picks the alignment already set. A write here would show up as a fourteenth
    // step in the count at the end.
    t.child<QToolButton>("textAlignment.right")->click();
    EXPECT_EQ(t.text().alignment, TextContent::Alignment::right);

    // The shadow switch changes the flag alone.
    const TextContent before = t.text();
    t.child<SwitchControl>("textShadow")->click();
    EXPECT_TRUE(t.text().hasShadow);
    EXPECT_EQ(t.text().shadowColor, before.shadowColor);
    EXPECT_EQ(t.text().shadowOffset, before.shadowOffset);
    EXPECT_EQ(t.text().shadowBlur, before.shadowBlur);

    // Number fields: typed values clamp, arrow steps by the decimals, a
    // word is refused without a write.
    struct Case {
        const char* field;
        std::function<void(NumericField*)> act;
        double TextContent::*member;
        double expected;
    };
    // The cases run in order on one layer, so each starts where the last one ended. The size goes
    // from 96 to 97 by a plain step and to 107 by a large one, is raised from 2 to the least value
    // of 4, and stays at 4 when "abc" is refused. Tracking has one decimal, so its step is 0.1.
    const Case cases[] = {
        {"textSize", [](NumericField* f) { commitTyped(f, QStringLiteral("96")); }, &TextContent::fontSize, 96},
        {"textSize", [](NumericField* f) { f->nudge(+1, false); }, &TextContent::fontSize, 97},
        {"textSize", [](NumericField* f) { f->nudge(+1, true); }, &TextContent::fontSize, 107},
        {"textSize", [](NumericField* f) { commitTyped(f, QStringLiteral("2")); }, &TextContent::fontSize, 4},
        {"textSize", [](NumericField* f) { commitTyped(f, QStringLiteral("abc")); }, &TextContent::fontSize, 4},
        {"textTracking", [](NumericField* f) { f->nudge(+1, false); }, &TextContent::letterSpacing, 0.1},
        {"textTracking", [](NumericField* f) { commitTyped(f, QStringLiteral("-30")); }, &TextContent::letterSpacing,
         -20},
        {"textLineGap", [](NumericField* f) { commitTyped(f, QStringLiteral("-50")); }, &TextContent::lineSpacing,
         -40},
        {"textStrokeWidth", [](NumericField* f) { commitTyped(f, QStringLiteral("75")); }, &TextContent::strokeWidth,
         60},
    };
    for (const Case& c : cases) {
        c.act(t.child<NumericField>(c.field));
        EXPECT_NEAR(t.text().*c.member, c.expected, 1e-9) << c.field;
        // The field has to show the stored value and not what was typed: after "75" for the stroke
        // width both are 60.
        EXPECT_NEAR(t.child<NumericField>(c.field)->value(), c.expected, 1e-9) << c.field;
    }

    // 3 characters, 1 alignment, 1 shadow, 8 accepted number edits.
    EXPECT_EQ(t.undoAll(), QStringList(13, QStringLiteral("Edit Text")));
    // With all steps undone the content equals that of a fresh text layer, so no edit left a trace
    // outside its step.
    EXPECT_EQ(t.text(), *LayerFactory::textLayer(t.f.composition(), QMTime::zero).content.textContent());
}

TEST(TextContentEditor, ASizeDragIsOneStepAndAnUndoComesBackIntoTheBox)
{
    ContentFixture t;
    auto* size = t.child<NumericField>("textSize");
    commitTyped(size, QStringLiteral("96"));
    std::vector<double> seen;
    // Connected after the typed 96, so what it records up to the end of the drag comes from the
    // drag alone.
    QObject::connect(&t.f.workspace.document, &ProjectDocument::projectChanged,
                     [&] { seen.push_back(t.text().fontSize); });
    dragField(size, {10, 20, 30, 48});
    EXPECT_EQ(t.text().fontSize, 120);
    // The document changes several times while the drag is under way, yet the single undo further
    // down takes back all of it.
    EXPECT_GE(seen.size(), 3u);

    auto* box = t.child<QPlainTextEdit>("textBox");
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral("!"));
    box->moveCursor(QTextCursor::Start);
    // Puts the cursor after the first letter. The undo turns "Text!" into "Text" in the box, and
    // the cursor has to stay at 1 and not jump to either end.
    box->moveCursor(QTextCursor::Right);
    t.f.workspace.undo.undo(); // the typed "!"
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Text"));
    EXPECT_EQ(box->textCursor().position(), 1);
    EXPECT_EQ(t.f.workspace.undo.undoActionName(), QStringLiteral("Edit Text"));
    t.f.workspace.undo.undo(); // the whole drag
    // One undo goes from 120 straight to 96, so the drag was neither split into its moves nor
    // merged with the typed value before it.
    EXPECT_EQ(t.text().fontSize, 96);
    EXPECT_EQ(size->value(), 96);
}

TEST(TextContentEditor, ALongTextIsLaidOutWhenTheBoxTakesTheFocus)
{
    ContentFixture t;
    // A line of 200,000 characters: its layout would cost tens of
    // milliseconds for a box that shows three lines of it.
    QString line;
    // The phrase has 38 characters, so 5264 copies give 200,032. It has no line break, and the
    // box's document would lay it out as a single block.
    while (line.size() < 200'000)
        line += QStringLiteral("quarterly results beat every forecast ");
    TextContent text = t.text();
    text.string = line;
    // Written through the document and not typed, so the text reaches the box by way of a refresh
    // while the box has no focus.
    t.f.workspace.document.setTextContent(text, t.layers.text, t.f.workspace.undo);
    t.panel.resize(300, 900);
    t.panel.show();
    QCoreApplication::processEvents();
    auto* box = t.child<QPlainTextEdit>("textBox");
    EXPECT_TRUE(box->document()->isEmpty()) << "nothing laid out before it is edited";
    // Until then the placeholder stands in for the text. Its first 100 characters are compared, so
    // it may hold less than the whole.
    EXPECT_TRUE(line.startsWith(box->placeholderText().left(100)));

    // A click into it: the whole text, the cursor where the click was, and
    // typing writes the whole text with the change.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(box->toPlainText(), line);
    EXPECT_LT(box->textCursor().position(), 10);
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral("!"));
    // Guards the stored text: had typing gone into the empty box, the layer would now hold "!" in
    // place of the long line.
    EXPECT_EQ(t.text().string, line + QStringLiteral("!"));

    // Short texts are in the box at once.
    text.string = QStringLiteral("Short");
    t.f.workspace.document.setTextContent(text, t.layers.text, t.f.workspace.undo);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Short"));
}

TEST(TextContentEditor, AWriteForALayerThatIsGoneChangesNothing)
{
    ContentLayers layers;
    InspectorFixture f(layers.project());
    // The section stays on screen after its layer was deleted.
    LayerContentSection section(f.workspace.context, *f.composition().layer(layers.text), f.composition(),
                                QMTime::zero);
    ProjectDocument& document = f.workspace.document;
    // The section above stands outside any panel, so nothing replaces it when its layer goes, and
    // its controls can still be used.
    document.deleteLayers({layers.text}, f.workspace.undo);
    // Copied after the deletion, so the comparison below covers just what the two controls do.
    const QMProject before = document.project();
    namedChild<NumericField>(section, "textSize")->nudge(+1, false);
    namedChild<SwitchControl>(section, "textShadow")->click();
    EXPECT_EQ(document.project(), before);
    // The deletion is still the newest step, so the edits without a layer did not push an empty
    // one either.
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Delete Layer"));
}

TEST(ShapeContentEditor, RowsAndSymbolFollowTheKindAndHiddenFieldsSurvive)
{
    ContentFixture t(&ContentLayers::shape);
    // Kept to check later that a change of kind updates this very section and does not build
    // another.
    InspectorSection* section = t.editor();
    ASSERT_EQ(section->objectName(), QStringLiteral("shapeContentSection"));
    auto* type = t.child<QComboBox>("shapeType");
    QStringList items;
    for (int i = 0; i < type->count(); ++i)
        items << type->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Rectangle"), QStringLiteral("Ellipse"), QStringLiteral("Line"),
                                  QStringLiteral("Polygon"), QStringLiteral("Star")}));

    // Two fields that belong to the star get unusual values before the kinds are run through, so a
    // reset to the defaults on the way would be noticed.
    commitTyped(t.child<NumericField>("shapePoints"), QStringLiteral("7"));
    commitTyped(t.child<NumericField>("shapeInner"), QStringLiteral("0.3"));
    struct Case {
        ShapeType type;
        QString symbol;
        QStringList rows;
    };
    const Case cases[] = {
        {ShapeType::rectangle,
         QStringLiteral("square"),
         {QStringLiteral("Type"), QStringLiteral("Size"), QStringLiteral("Corner"), QStringLiteral("Fill"),
          QStringLiteral("Stroke")}},
        {ShapeType::ellipse,
         QStringLiteral("circle"),
         {QStringLiteral("Type"), QStringLiteral("Size"), QStringLiteral("Fill"), QStringLiteral("Stroke")}},
        {ShapeType::line,
         QStringLiteral("line.diagonal"),
         {QStringLiteral("Type"), QStringLiteral("Size"), QStringLiteral("Fill"), QStringLiteral("Stroke")}},
        {ShapeType::polygon,
         QStringLiteral("pentagon"),
         {QStringLiteral("Type"), QStringLiteral("Size"), QStringLiteral("Sides"), QStringLiteral("Fill"),
          QStringLiteral("Stroke")}},
        {ShapeType::star,
         QStringLiteral("star"),
         {QStringLiteral("Type"), QStringLiteral("Size"), QStringLiteral("Points"), QStringLiteral("Inner"),
          QStringLiteral("Fill"), QStringLiteral("Stroke")}},
    };
    for (const Case& c : cases) {
        // Setting the index in code does not emit activated(), which QComboBox keeps for a choice
        // by the user, so the signal is emitted by hand. The entries stand in the order of the
        // enum, and the kind's value serves as the index.
        type->setCurrentIndex(int(c.type));
        Q_EMIT type->activated(int(c.type));
        EXPECT_EQ(t.editor(), section) << c.symbol.toStdString(); // refreshed, not remade
        EXPECT_EQ(t.shape().type, c.type);
        EXPECT_EQ(section->systemImage(), c.symbol);
        EXPECT_EQ(shownRowTitles(*section), c.rows) << c.symbol.toStdString();
    }
    // Back at the star: its points and inner radius were kept.
    EXPECT_EQ(t.shape().sideCount, 7);
    EXPECT_DOUBLE_EQ(t.shape().innerRadiusRatio, 0.3);
    EXPECT_EQ(t.child<NumericField>("shapePoints")->value(), 7);

    // The same kind again writes nothing.
    Q_EMIT type->activated(int(ShapeType::star));
    // Two typed values and five changes of kind, since the layer starts as a star and the first
    // case is the rectangle. Choosing the star once more adds none.
    EXPECT_EQ(t.undoAll(), QStringList(7, QStringLiteral("Edit Shape")));
}

TEST(ShapeContentEditor, SideCountInnerRadiusAndStrokeBounds)
{
    ContentFixture t(&ContentLayers::shape);
    struct Case {
        const char* field;
        const char* typed;
        std::function<double(const ShapeContent&)> stored;
        double expected;
    };
    // Small readers bring the fields to one type, as the side count is not stored as a double like
    // the others.
    auto sides = [](const ShapeContent& s) { return double(s.sideCount); };
    auto inner = [](const ShapeContent& s) { return s.innerRadiusRatio; };
    auto stroke = [](const ShapeContent& s) { return s.strokeWidth; };
    auto width = [](const ShapeContent& s) { return s.size.width; };
    // Side counts are rounded and then held between 3 and 24: 4.5 gives 5 and 4.49 gives 4. The
    // inner radius stays between 0.05 and 0.95, which keeps it off both ends, and a width of 0
    // becomes 1.
    const Case cases[] = {
        {"shapePoints", "4.5", sides, 5},     {"shapePoints", "4.49", sides, 4},
        {"shapePoints", "2", sides, 3},       {"shapePoints", "30", sides, 24},
        {"shapeInner", "1", inner, 0.95},     {"shapeInner", "0", inner, 0.05},
        {"shapeStrokeWidth", "0", stroke, 0}, {"shapeStrokeWidth", "250", stroke, 200},
        {"shapeWidth", "0", width, 1},
    };
    for (const Case& c : cases) {
        commitTyped(t.child<NumericField>(c.field), QString::fromLatin1(c.typed));
        EXPECT_NEAR(c.stored(t.shape()), c.expected, 1e-9) << c.field << " " << c.typed;
    }
    // Two decimals are what it takes to show the bounds 0.05 and 0.95 as they are stored.
    EXPECT_EQ(t.child<NumericField>("shapeInner")->decimals(), 2);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The second argument is the count to fall back on when the value is not a number. The
    // infinities go to the nearest bound. Both need handling before the conversion to an integer,
    // which C++ leaves undefined for them.
    EXPECT_EQ(ShapeContentEditor::sideCount(nan, 9), 9);
    EXPECT_EQ(ShapeContentEditor::sideCount(inf, 9), 24);
    EXPECT_EQ(ShapeContentEditor::sideCount(-inf, 9), 3);
    EXPECT_EQ(ShapeContentEditor::sideCount(5.5, 9), 6);
}

TEST(ShapeContentEditor, SwitchesAndSwatchesWriteOnceAndADragThatReturnsLeavesNoStep)
{
    ContentFixture t(&ContentLayers::shape);
    t.child<SwitchControl>("shapeFilled")->click();
    EXPECT_FALSE(t.shape().isFilled);
    // With the fill off its colour still changes.
    ColorWheelPicker* fill = t.child<ColorWheelPicker>("shapeFillColor");
    // Opening the popup writes nothing; the hex field writes once.
    fill->togglePresented();
    const QMColor red(1, 0, 0, 1);
    namedChild<QLineEdit>(*fill->popup(), "hexField")->setText(QStringLiteral("FF0000"));
    // Setting the text in code does not count as finished editing, so the value is applied by an
    // explicit call.
    fill->panel()->applyHex();
    fill->dismiss();
    EXPECT_EQ(t.shape().fillColor, red);
    // A new colour does not switch the fill back on.
    EXPECT_FALSE(t.shape().isFilled);

    const double widthBefore = t.shape().size.width;
    // The width changes on the way out to 30 and is back at its old value on release, so the drag
    // as a whole has nothing to undo.
    dragField(t.child<NumericField>("shapeWidth"), {10, 30, 0});
    EXPECT_EQ(t.shape().size.width, widthBefore);
    // One step for the switch and one for the hex colour. Neither opening the popup nor the drag
    // has added any.
    EXPECT_EQ(t.undoAll().join(QLatin1Char(',')).toStdString(), "Edit Shape,Edit Shape");
}

TEST(SolidContentEditor, ColourWritesAndSizeText)
{
    ContentFixture t(&ContentLayers::solid);
    ASSERT_EQ(t.editor()->title(), QStringLiteral("Solid"));
    EXPECT_EQ(t.editor()->systemImage(), QStringLiteral("square.fill"));
    // The lambda returns a copy, so `before` keeps the old content while the layer changes.
    auto solid = [&t] { return *t.layer(&ContentLayers::solid).content.solidContent(); };
    const SolidContent before = solid();
    ColorWheelPicker* picker = t.child<ColorWheelPicker>("solidColor");
    picker->togglePresented();
    // The second 0.25 repeats the value already set and writes nothing, which is why two steps are
    // expected below and not three.
    for (const double alpha : {0.5, 0.25, 0.25})
        picker->panel()->setAlpha(alpha);
    picker->dismiss();
    EXPECT_NEAR(solid().color.alpha, 0.25, 1e-9);
    EXPECT_EQ(solid().size, before.size);
    EXPECT_EQ(t.undoAll(), QStringList(2, QStringLiteral("Edit Solid")));
    EXPECT_EQ(solid(), before);

    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut off towards zero: 1920.9 gives 1920 and -3.7 gives -3. Values that are not
    // finite become a dash. 1e20 is beyond a 64-bit integer and must still come out with all its
    // digits.
    const struct {
        QMSize size;
        const char* text;
    } sizes[] = {
        {QMSize(1920.9, 1080.2), "1920 x 1080 px"},
        {QMSize(-3.7, 0.4), "-3 x 0 px"},
        {QMSize(inf, std::nan("")), "— x — px"},
        {QMSize(1e20, 2), "100000000000000000000 x 2 px"},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(SolidContentEditor::sizeText(c.size), QString::fromUtf8(c.text));
    EXPECT_EQ(t.child<QLabel>("solidSize")->text(), SolidContentEditor::sizeText(before.size));
}

TEST(SourceDetailSection, DetailsAtTheCompositionsRateMissingFileAndMissingAsset)
{
    // Declared before the fixture and so destroyed after it: the directory with the relinked file
    // is there as long as the document refers to it.
    QTemporaryDir dir;
    ContentFixture t(&ContentLayers::footage);
    InspectorSection* section = t.editor();
    ASSERT_EQ(section->title(), QStringLiteral("Source"));
    EXPECT_EQ(section->systemImage(), QStringLiteral("doc"));
    // Reads the full text, as the label may show a shortened one when it is narrow.
    auto value = [&t](const char* name) { return t.child<ElidedLabel>(name)->fullText(); };
    EXPECT_EQ(value("sourceFile"), QStringLiteral("Interview take 3"));
    EXPECT_EQ(value("sourceType"), QStringLiteral("Video"));
    EXPECT_EQ(value("sourceDetails"), t.layers.video.displaySubtitle());
    EXPECT_EQ(value("sourceDuration"), QStringLiteral("00:00:10:00"));
    // 2.5 seconds are 62.5 frames at the composition's 25 per second. The half frame is dropped,
    // and 62 frames are 2 seconds and 12 frames.
    EXPECT_EQ(value("sourceInPoint"), QStringLiteral("00:00:02:12"));
    // The asset exists but its path leads nowhere, so the note about the file shows and the one
    // about the asset does not.
    EXPECT_TRUE(t.child<QWidget>("sourceMissingFile")->isVisibleTo(section));
    EXPECT_FALSE(t.child<QWidget>("sourceNoAsset")->isVisibleTo(section));

    // The file appears and the asset is renamed: the next refresh shows both.
    const QString path = dir.filePath(QStringLiteral("interview.mov"));
    QFile file(path);
    // An empty file will do, since the note depends on whether the file is there and not on what
    // it holds.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ProjectDocument& document = t.f.workspace.document;
    const QString longName = QStringLiteral("A name far too long to be shown whole in a narrow inspector row");
    document.relinkAsset(t.layers.video.id, QUrl::fromLocalFile(path), t.f.workspace.undo);
    document.renameAsset(t.layers.video.id, longName, t.f.workspace.undo);
    EXPECT_EQ(value("sourceFile"), longName);
    EXPECT_FALSE(t.child<QWidget>("sourceMissingFile")->isVisibleTo(section));
    t.panel.resize(300, 700);
    t.panel.show();
    auto* name = t.child<ElidedLabel>("sourceFile");
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("A name"))) << name->text().toStdString();
    // The label is shortened in the middle: the beginning and the last word both stay, with the
    // ellipsis between them.
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("row"))) << name->text().toStdString();
    EXPECT_TRUE(name->text().contains(QChar(0x2026)));

    t.f.workspace.editor().selection().selectLayer(t.layers.orphan);
    // Fetched again because the panel now shows another layer, and the earlier pointer may belong
    // to an editor that is gone.
    section = t.editor();
    EXPECT_TRUE(t.child<QWidget>("sourceNoAsset")->isVisibleTo(section));
    EXPECT_EQ(shownRowTitles(*section), QStringList());
    // Without an asset there is no file to miss, so the two notes do not appear together.
    EXPECT_FALSE(t.child<QWidget>("sourceMissingFile")->isVisibleTo(section));
}

TEST(LayerContentSection, NothingForAdjustmentLayers)
{
    ContentFixture t(&ContentLayers::adjustment);
    EXPECT_EQ(t.editor(), nullptr);
}

TEST(LayerContentSection, AtTheInspectorsWidthEveryEditorShowsItsTextsWhole)
{
    // The first entry spells out std::pair and so sets the element type, which lets the others be
    // plain braces.
    for (const auto& [which, name] : {std::pair{&ContentLayers::text, "text"},
                                      {&ContentLayers::shape, "shape"},
                                      {&ContentLayers::solid, "solid"},
                                      {&ContentLayers::footage, "source"}}) {
        ContentFixture t(which);
        t.panel.resize(300, 900);
        t.panel.show();
        QCoreApplication::processEvents();
        // Stops here when there is no editor, because the next check dereferences it.
        ASSERT_NE(t.editor(), nullptr) << name;
        EXPECT_EQ(cutShort(*t.editor()), "") << name;
        saveSnapshot(t.panel, QStringLiteral("inspector-content-") + QString::fromLatin1(name));
    }
}

} // namespace
