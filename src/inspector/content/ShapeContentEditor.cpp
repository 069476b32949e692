/*
 * Builds the rows that edit a ShapeContent and turns each edit into a write to the document. The
 * controls never alter m_content themselves: an edit copies it, changes one member and sends the
 * whole copy through write, for a complete step, or writeLive, during a number-field gesture.
 * After construction m_content changes only in setContent, which also refreshes the controls.
 * Until that is called, a further edit starts from the old value.
 */
#include "inspector/content/ShapeContentEditor.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "inspector/content/ContentWidgets.h"
#include "inspector/sections/SectionParts.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/SwitchControl.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QComboBox>

#include <cmath>

namespace {

using ShapeType = ShapeContent::ShapeType;

constexpr double minimumSides = 3;
constexpr double maximumSides = 24;

} // namespace

// Rounds to a whole count after clamping, so 2.2 gives 3, 4.5 gives 5 and infinity gives 24.
qint64 ShapeContentEditor::sideCount(double value, qint64 current)
{
    // Tested first because clamp works by comparisons, which NaN slips through, and converting NaN
    // to an integer is undefined.
    if (std::isnan(value))
        return current;
    return qint64(std::round(std::clamp(value, minimumSides, maximumSides)));
}

ShapeContentEditor::ShapeContentEditor(WorkspaceContext& context, const QUuid& layerID, const ShapeContent& content,
                                       QWidget* parent)
    : InspectorSection(tr("Shape"), symbolName(content.type), true, parent), m_context(context), m_layerID(layerID),
      m_content(content)
{
    setObjectName(QStringLiteral("shapeContentSection"));
    using contentwidgets::FieldTuning;
    ProjectDocument& document = m_context.document();
    UndoManager& undo = m_context.undoManager();
    const QString editShape = tr("Edit Shape");

    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("shapeType"));
    m_type->setFixedWidth(QMTheme::Metrics::Inspector::popUpWidth);
    for (const EnumCase<ShapeType>& c : EnumTraits<ShapeType>::cases)
        m_type->addItem(QString::fromUtf8(c.displayName), int(c.value));
    // Uses the enum's value as the row index, as setContent does, so the cases must be listed in
    // value order from 0. The handler below reads the value stored with the item instead.
    m_type->setCurrentIndex(int(m_content.type));
    // activated comes only from a choice by the user, so the setCurrentIndex in setContent does
    // not write back to the document.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        const auto type = ShapeType(m_type->itemData(index).toInt());
        write([type](ShapeContent& s) { s.type = type; });
    });
    addRow(new InspectorRow(tr("Type"), m_type));

    // The callback kept by the field copies apply, since that parameter is gone once this lambda
    // returns. The other captures by reference are used only while the constructor runs.
    auto field = [&](double value, FieldTuning tuning, const char* name,
                     std::function<void(ShapeContent&, double)> apply) {
        NumericField* f = contentwidgets::interactiveField(
            value, tuning, document, undo, editShape,
            [this, apply](double v) { writeLive([&apply, v](ShapeContent& s) { apply(s, v); }); });
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    const FieldTuning pixels{{1, 12000}, 0.5, 1, QStringLiteral("px"), 76};
    m_width = field(m_content.size.width, pixels, "shapeWidth", [](ShapeContent& s, double v) { s.size.width = v; });
    m_height =
        field(m_content.size.height, pixels, "shapeHeight", [](ShapeContent& s, double v) { s.size.height = v; });
    addRow(new InspectorRow(tr("Size"), SectionParts::leadingRow({m_width, m_height}, QMTheme::PixelSpacing::tight)));

    m_corner = field(m_content.cornerRadius, {{0, 2000}, 0.5, 1, QStringLiteral("px"), 76}, "shapeCorner",
                     [](ShapeContent& s, double v) { s.cornerRadius = v; });
    m_cornerRow = new InspectorRow(tr("Corner"), m_corner);
    m_cornerRow->setObjectName(QStringLiteral("shapeCornerRow"));
    addRow(m_cornerRow);

    // Sides of a polygon and points of a star are the same number under two
    // names; one row for each name, shown by the kind.
    const FieldTuning count{{minimumSides, maximumSides}, 0.5, 0, std::nullopt, 76};
    // The copy's own count is the fallback, so a NaN from the field leaves the shape's count as it
    // was.
    auto applyCount = [](ShapeContent& s, double v) { s.sideCount = sideCount(v, s.sideCount); };
    m_sides = field(double(m_content.sideCount), count, "shapeSides", applyCount);
    m_sidesRow = new InspectorRow(tr("Sides"), m_sides);
    m_sidesRow->setObjectName(QStringLiteral("shapeSidesRow"));
    addRow(m_sidesRow);
    m_points = field(double(m_content.sideCount), count, "shapePoints", applyCount);
    m_pointsRow = new InspectorRow(tr("Points"), m_points);
    m_pointsRow->setObjectName(QStringLiteral("shapePointsRow"));
    addRow(m_pointsRow);

    m_inner = field(m_content.innerRadiusRatio, {{0.05, 0.95}, 0.005, 2, std::nullopt, 76}, "shapeInner",
                    [](ShapeContent& s, double v) { s.innerRadiusRatio = v; });
    m_innerRow = new InspectorRow(tr("Inner"), m_inner);
    m_innerRow->setObjectName(QStringLiteral("shapeInnerRow"));
    addRow(m_innerRow);

    // Serves both switches through a pointer to member. clicked is not emitted by setChecked, so a
    // refresh from setContent causes no new write.
    auto toggle = [this](bool ShapeContent::*member, const char* name) {
        auto* control = new SwitchControl;
        control->setObjectName(QString::fromLatin1(name));
        control->setChecked(m_content.*member);
        connect(control, &QAbstractButton::clicked, this,
                [this, member](bool on) { write([member, on](ShapeContent& s) { s.*member = on; }); });
        return control;
    };
    // The getter reads m_content whenever it is called and the setter sends a changed copy, so the
    // picker's colour has its source in m_content.
    auto swatch = [this](QMColor ShapeContent::*member, const char* name) {
        auto* picker = new ColorWheelPicker(
            {[this, member] { return m_content.*member; },
             [this, member](const QMColor& c) { write([member, &c](ShapeContent& s) { s.*member = c; }); }},
            true);
        picker->setObjectName(QString::fromLatin1(name));
        return picker;
    };
    m_filled = toggle(&ShapeContent::isFilled, "shapeFilled");
    m_fillColor = swatch(&ShapeContent::fillColor, "shapeFillColor");
    addRow(
        new InspectorRow(tr("Fill"), SectionParts::leadingRow({m_filled, m_fillColor}, QMTheme::PixelSpacing::small)));

    m_stroked = toggle(&ShapeContent::isStroked, "shapeStroked");
    m_strokeColor = swatch(&ShapeContent::strokeColor, "shapeStrokeColor");
    m_strokeWidth = field(m_content.strokeWidth, {{0, 200}, 0.5, 1, QStringLiteral("px"), 76}, "shapeStrokeWidth",
                          [](ShapeContent& s, double v) { s.strokeWidth = v; });
    addRow(new InspectorRow(tr("Stroke"), SectionParts::leadingRow({m_stroked, m_strokeColor, m_strokeWidth},
                                                                   QMTheme::PixelSpacing::small)));

    // Comes last because it dereferences the four optional rows made above.
    showKind();
}

// Reads the type from m_content, so callers store the new content first. Each optional row is
// tested on its own: a star shows Points and Inner together, and a kind that no test names hides
// all four.
void ShapeContentEditor::showKind()
{
    const ShapeType type = m_content.type;
    setSystemImage(symbolName(type));
    m_cornerRow->setVisible(type == ShapeType::rectangle);
    m_sidesRow->setVisible(type == ShapeType::polygon);
    m_pointsRow->setVisible(type == ShapeType::star);
    m_innerRow->setVisible(type == ShapeType::star);
}

// Hands the undo manager along with the changed copy, which suits controls that have no begin and
// end of a gesture. change runs before this returns, so callers may capture by reference in it.
void ShapeContentEditor::write(const std::function<void(ShapeContent&)>& change)
{
    ShapeContent shape = m_content;
    change(shape);
    m_context.document().setShapeContent(shape, m_layerID, m_context.undoManager());
}

// Takes no undo manager: the step is recorded when the field's commit handler ends the interaction
// that its begin handler opened, so this belongs between the two.
void ShapeContentEditor::writeLive(const std::function<void(ShapeContent&)>& change)
{
    ShapeContent shape = m_content;
    change(shape);
    m_context.document().setShapeContentInteractively(shape, m_layerID);
}

void ShapeContentEditor::setContent(const ShapeContent& content)
{
    // Must precede the rest: the swatches' getters and showKind read m_content, not the argument.
    m_content = content;
    m_type->setCurrentIndex(int(content.type));
    m_width->setValue(content.size.width);
    m_height->setValue(content.size.height);
    m_corner->setValue(content.cornerRadius);
    // Both fields get the count, the hidden one too, so a switch between polygon and star shows
    // the current number.
    m_sides->setValue(double(content.sideCount));
    m_points->setValue(double(content.sideCount));
    m_inner->setValue(content.innerRadiusRatio);
    m_filled->setChecked(content.isFilled);
    m_fillColor->refresh();
    m_stroked->setChecked(content.isStroked);
    m_strokeColor->refresh();
    m_strokeWidth->setValue(content.strokeWidth);
    showKind();
}
