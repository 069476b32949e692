/*
 * Builds the controls for a text layer's content and turns their changes into document writes.
 * m_content is the shared state: the font and colour controls read it through callbacks, and each
 * write copies it, changes the copy and passes the whole copy to the document. Finished edits go
 * through write() with the undo manager, values from the number fields through writeLive() without
 * it. Neither touches m_content; setContent() replaces it with the stored content and then updates
 * the controls. That call has to follow a change to the document, because the next edit starts
 * from whatever m_content holds.
 */
#include "inspector/content/TextContentEditor.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "inspector/content/ContentWidgets.h"
#include "inspector/content/LongTextEdit.h"
#include "inspector/font/FontPickerButton.h"
#include "inspector/font/FontPickerPanel.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/SwitchControl.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// A function rather than a constant, so the translation is looked up at each call. tr() is
// qualified because a free function has no translation context of its own.
const QString editTextName()
{
    return TextContentEditor::tr("Edit Text");
}

} // namespace

TextContentEditor::TextContentEditor(WorkspaceContext& context, const QUuid& layerID, const TextContent& content,
                                     QMTime time, QWidget* parent)
    : InspectorSection(tr("Text"), QStringLiteral("textformat"), true, parent), m_context(context), m_layerID(layerID),
      m_content(content)
{
    setObjectName(QStringLiteral("textContentSection"));
    using contentwidgets::FieldTuning;
    ProjectDocument& document = m_context.document();
    UndoManager& undo = m_context.undoManager();

    // This row gets the property's address instead of a callback, so its edits do not pass through
    // write() or writeLive().
    m_reveal = new AnimatablePropertyRow(m_context, tr("Type On"), PropertyAddress::textReveal(layerID),
                                         PropertyEditorKind::slider({0, 100}, QStringLiteral("%")), time);
    m_reveal->setObjectName(QStringLiteral("textReveal"));
    addRow(m_reveal);

    m_text = new LongTextEdit;
    m_text->setObjectName(QStringLiteral("textBox"));
    m_text->setFont(QMTheme::systemFont(12));
    m_text->setFixedHeight(QMTheme::Metrics::Inspector::textBoxHeight);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border-radius: %2px; }")
                              .arg(QMTheme::Palette::panelElevated().name())
                              .arg(int(QMTheme::Radius::small)));
    // Filled before textChanged is connected, so the first text does not run textEdited().
    m_text->setText(m_content.string);
    connect(m_text, &QPlainTextEdit::textChanged, this, &TextContentEditor::textEdited);
    addRow(m_text);

    // The getter reads m_content when it is called, not a name copied now, so it gives the new
    // font once setContent() has run.
    m_font = new FontPickerButton({[this] { return m_content.fontName; },
                                   [this](const QString& name) {
                                       if (name == m_content.fontName)
                                           return;
                                       // Capturing the name by reference is enough, since write()
                                       // runs the change before it returns.
                                       write([&name](TextContent& t) { t.fontName = name; });
                                   }});
    m_font->setObjectName(QStringLiteral("textFont"));
    m_font->setFixedWidth(QMTheme::Metrics::Inspector::wideFieldWidth);
    addRow(new InspectorRow(tr("Font"), m_font));

    // Makes a number field for one double of TextContent, chosen by a pointer to member. This
    // lambda may capture by reference because it is used only inside the constructor; the callback
    // handed to the field lives on, so it holds its values by copy. In the size field, a value of
    // 48 makes writeLive() copy m_content and set only fontSize to 48.
    auto field = [&](double value, FieldTuning tuning, double TextContent::*member) {
        return contentwidgets::interactiveField(
            value, tuning, document, undo, editTextName(),
            [this, member](double v) { writeLive([member, v](TextContent& t) { t.*member = v; }); });
    };
    m_size = field(m_content.fontSize, {{4, 800}, 0.5, 0, QStringLiteral("pt"), 76}, &TextContent::fontSize);
    m_size->setObjectName(QStringLiteral("textSize"));
    addRow(new InspectorRow(tr("Size"), m_size));

    // Shared by the text, stroke and backing colours. The member pointer is copied into both
    // callbacks, so each picker reads and writes its own colour.
    auto colorPicker = [this](QMColor TextContent::*member, const char* name) {
        auto* picker = new ColorWheelPicker(
            {[this, member] { return m_content.*member; },
             [this, member](const QMColor& c) { write([member, &c](TextContent& t) { t.*member = c; }); }},
            true);
        picker->setObjectName(QString::fromLatin1(name));
        return picker;
    };
    m_color = colorPicker(&TextContent::color, "textColor");
    addRow(new InspectorRow(tr("Colour"), m_color));

    auto* alignment = new QWidget;
    alignment->setObjectName(QStringLiteral("textAlignment"));
    alignment->setFixedWidth(QMTheme::Metrics::Inspector::wideFieldWidth);
    auto* alignmentLayout = new QHBoxLayout(alignment);
    alignmentLayout->setContentsMargins(0, 0, 0, 0);
    alignmentLayout->setSpacing(0);
    // The group is a child of the alignment widget and is deleted with it.
    m_alignment = new QButtonGroup(alignment);
    m_alignment->setExclusive(true);
    for (const EnumCase<TextContent::Alignment>& c : EnumTraits<TextContent::Alignment>::cases) {
        auto* button = new QToolButton;
        // The object name uses the untranslated raw value, so it is the same in every language;
        // only the button's text is translated.
        button->setObjectName(QStringLiteral("textAlignment.") + QString::fromUtf8(c.rawValue));
        button->setText(tr(c.displayName));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setChecked(c.value == m_content.alignment);
        // The enum value serves as the button id: the click handler turns it back into an
        // Alignment, and setContent() finds the button by it.
        m_alignment->addButton(button, int(c.value));
        alignmentLayout->addWidget(button);
    }
    // idClicked is emitted for clicks and not for setChecked(), so setContent() can move the check
    // without writing. Clicking the checked button of an exclusive group still emits it, hence the
    // comparison.
    connect(m_alignment, &QButtonGroup::idClicked, this, [this](int id) {
        const auto alignment = TextContent::Alignment(id);
        if (alignment == m_content.alignment)
            return;
        write([alignment](TextContent& t) { t.alignment = alignment; });
    });
    addRow(new InspectorRow(tr("Alignment"), alignment));

    m_tracking = field(m_content.letterSpacing, {{-20, 80}, 0.2, 1, std::nullopt, 76}, &TextContent::letterSpacing);
    m_tracking->setObjectName(QStringLiteral("textTracking"));
    addRow(new InspectorRow(tr("Tracking"), m_tracking));

    m_lineGap = field(m_content.lineSpacing, {{-40, 200}, 0.4, 1, std::nullopt, 76}, &TextContent::lineSpacing);
    m_lineGap->setObjectName(QStringLiteral("textLineGap"));
    addRow(new InspectorRow(tr("Line Gap"), m_lineGap));

    m_strokeColor = colorPicker(&TextContent::strokeColor, "textStrokeColor");
    m_strokeWidth =
        field(m_content.strokeWidth, {{0, 60}, 0.1, 1, QStringLiteral("px"), 70}, &TextContent::strokeWidth);
    m_strokeWidth->setObjectName(QStringLiteral("textStrokeWidth"));
    auto* stroke = new QWidget;
    auto* strokeLayout = new QHBoxLayout(stroke);
    strokeLayout->setContentsMargins(0, 0, 0, 0);
    strokeLayout->setSpacing(QMTheme::PixelSpacing::tight);
    strokeLayout->addWidget(m_strokeColor);
    strokeLayout->addWidget(m_strokeWidth);
    strokeLayout->addStretch(1);
    addRow(new InspectorRow(tr("Stroke"), stroke));

    m_shadow = new SwitchControl;
    m_shadow->setObjectName(QStringLiteral("textShadow"));
    m_shadow->setChecked(m_content.hasShadow);
    // clicked, unlike toggled, is not emitted by setChecked(), so setContent() does not write the
    // shadow back.
    connect(m_shadow, &QAbstractButton::clicked, this,
            [this](bool on) { write([on](TextContent& t) { t.hasShadow = on; }); });
    addRow(new InspectorRow(tr("Shadow"), m_shadow));

    m_backing = colorPicker(&TextContent::backgroundColor, "textBacking");
    addRow(new InspectorRow(tr("Backing"), m_backing));
}

void TextContentEditor::write(const std::function<void(TextContent&)>& change)
{
    TextContent text = m_content;
    change(text);
    m_context.document().setTextContent(text, m_layerID, m_context.undoManager());
}

void TextContentEditor::writeLive(const std::function<void(TextContent&)>& change)
{
    TextContent text = m_content;
    change(text);
    m_context.document().setTextContentInteractively(text, m_layerID);
}

void TextContentEditor::textEdited()
{
    const QString string = m_text->text();
    // Also stops a signal caused by setText() in setContent(): m_content already holds that string
    // by then, so no further undo step is written.
    if (string == m_content.string)
        return;
    write([&string](TextContent& t) { t.string = string; });
}

void TextContentEditor::setContent(const TextContent& content)
{
    // Replaced first, because the font and colour callbacks read it and textEdited() compares
    // against it. With the old content still in place, an undone text would be written again as a
    // new edit.
    m_content = content;
    // Text from elsewhere (an undo, say): the cursor stays where it was, as
    // far as the new text reaches.
    m_text->setText(content.string);
    m_font->refresh();
    m_size->setValue(content.fontSize);
    m_color->refresh();
    // button() returns null for an id that no button has, and the check then stays where it was.
    // Checking one button unchecks the previous one, as the group is exclusive.
    if (QAbstractButton* button = m_alignment->button(int(content.alignment)))
        button->setChecked(true);
    m_tracking->setValue(content.letterSpacing);
    m_lineGap->setValue(content.lineSpacing);
    m_strokeColor->refresh();
    m_strokeWidth->setValue(content.strokeWidth);
    m_shadow->setChecked(content.hasShadow);
    m_backing->refresh();
    m_reveal->refresh();
}
