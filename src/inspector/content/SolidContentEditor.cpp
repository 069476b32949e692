/*
 * Shows a solid's colour in a picker and its size as plain text. A picked colour goes to the
 * document in a changed copy of m_content, and setContent stores the value it is given and
 * refreshes both controls from it.
 */
#include "inspector/content/SolidContentEditor.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QLabel>

#include <cmath>

namespace {

// A side in whole pixels, written out in full whatever its size (a double
// beyond the range of a 64-bit integer included).
QString solidSideText(double side)
{
    // Without this test the text would read inf or nan.
    if (!std::isfinite(side))
        return QStringLiteral("—");
    // Adding 0.0 turns the negative zero that trunc makes of -0.4 into plain zero, so the text is
    // 0 and not -0; 1920.9 gives 1920.
    return QString::number(std::trunc(side) + 0.0, 'f', 0);
}

} // namespace

QString SolidContentEditor::sizeText(const QMSize& size)
{
    return solidSideText(size.width) + QStringLiteral(" x ") + solidSideText(size.height) + QStringLiteral(" px");
}

SolidContentEditor::SolidContentEditor(WorkspaceContext& context, const QUuid& layerID, const SolidContent& content,
                                       QWidget* parent)
    : InspectorSection(tr("Solid"), QStringLiteral("square.fill"), true, parent), m_context(context),
      m_layerID(layerID), m_content(content)
{
    setObjectName(QStringLiteral("solidContentSection"));
    m_color =
        new ColorWheelPicker({[this] { return m_content.color; },
                              [this](const QMColor& color) {
                                  // The document takes a whole SolidContent, so the copy carries
                                  // the size along unchanged.
                                  SolidContent solid = m_content;
                                  solid.color = color;
                                  m_context.document().setSolidContent(solid, m_layerID, m_context.undoManager());
                              }},
                             true);
    m_color->setObjectName(QStringLiteral("solidColor"));
    addRow(new InspectorRow(tr("Colour"), m_color));

    m_size = plainLabel(sizeText(m_content.size), QMTheme::Typography::value(), QMTheme::Palette::textTertiary());
    m_size->setObjectName(QStringLiteral("solidSize"));
    addRow(new InspectorRow(tr("Size"), m_size));
}

void SolidContentEditor::setContent(const SolidContent& content)
{
    // Stored before the refresh, since the picker's getter reads m_content.
    m_content = content;
    m_color->refresh();
    m_size->setText(sizeText(content.size));
}
