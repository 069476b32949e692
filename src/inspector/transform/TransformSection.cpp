/*
 * Shows one layer's transform and sends each change to the document with the undo manager. Edits
 * never write to the layer copy kept here: the new state comes back when the owner calls
 * setLayer(), which updates the copy, the flips and the blend picker. The animatable rows are
 * outside that path and are given only a property address and a time.
 */
#include "inspector/transform/TransformSection.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "inspector/sections/SectionParts.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The layer is copied, so the caller's reference need not outlive the constructor.
TransformSection::TransformSection(WorkspaceContext& context, const Layer& layer, const QMTime& time, QWidget* parent)
    : QWidget(parent), m_context(context), m_layer(layer)
{
    setObjectName(QStringLiteral("transformSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new InspectorSection(tr("Transform"), QStringLiteral("move.3d"));
    layout->addWidget(m_section);

    using Channel = LayerTransform::Channel;
    // The channel's raw value becomes the end of the row's object name, so renaming a raw value
    // renames the row for whoever looks it up.
    const auto row = [&](Channel channel, const QString& title, PropertyEditorKind kind) {
        auto* row = new AnimatablePropertyRow(context, title, PropertyAddress::transform(layer.id, channel),
                                              std::move(kind), time);
        row->setObjectName(QStringLiteral("transform.") + QString::fromUtf8(enumCase(channel).rawValue));
        m_section->addRow(row);
    };
    row(Channel::position, tr("Position"), PropertyEditorKind::pixelPoint());
    row(Channel::scale, tr("Scale"), PropertyEditorKind::percentPoint());
    row(Channel::rotation, tr("Rotation"), PropertyEditorKind::angle());
    row(Channel::anchorPoint, tr("Anchor"), PropertyEditorKind::unitPoint());
    row(Channel::opacity, tr("Opacity"), PropertyEditorKind::opacity());
    row(Channel::skew, tr("Skew"), PropertyEditorKind::angle());

    auto* flips = new QWidget;
    auto* flipLayout = new QHBoxLayout(flips);
    flipLayout->setContentsMargins(0, 0, 0, 0);
    flipLayout->setSpacing(QMTheme::PixelSpacing::tight);
    // The callback takes no state from the toggle; the value to write comes from the kept layer
    // copy.
    m_flipH = new IconToggleButton(QStringLiteral("arrow.left.arrow.right"), layer.transform.flipHorizontally,
                                   tr("Flip horizontally"), [this] { flipHorizontally(); });
    m_flipH->setObjectName(QStringLiteral("flipHorizontal"));
    m_flipV = new IconToggleButton(QStringLiteral("arrow.up.arrow.down"), layer.transform.flipVertically,
                                   tr("Flip vertically"), [this] { flipVertically(); });
    m_flipV->setObjectName(QStringLiteral("flipVertical"));
    flipLayout->addWidget(m_flipH);
    flipLayout->addWidget(m_flipV);
    flipLayout->addStretch(1);
    m_section->addRow(new InspectorRow(tr("Flip"), flips));

    m_blend = SectionParts::popUp(QStringLiteral("blendMode"));
    // The enum value travels as item data, so the order of the list need not match the numbers of
    // the enum.
    for (const EnumCase<QMBlendMode>& c : EnumTraits<QMBlendMode>::cases)
        m_blend->addItem(tr(c.displayName), int(c.value));
    // The activated signal comes from a choice by the user, not from setCurrentIndex(), so showing
    // a layer never writes an edit back.
    connect(m_blend, &QComboBox::activated, this,
            [this](int index) { chooseBlendMode(QMBlendMode(m_blend->itemData(index).toInt())); });
    m_section->addRow(new InspectorRow(tr("Blend"), m_blend));

    QPushButton* reset = SectionParts::linkButton(tr("Reset Transform"), QStringLiteral("resetTransform"));
    connect(reset, &QPushButton::clicked, this, &TransformSection::resetTransform);
    m_section->addRow(SectionParts::spacedAbove(reset, QMTheme::PixelSpacing::tight));
    // Must come last: it uses both toggles and the filled picker, and it is what selects the
    // layer's blend mode for the first time.
    setLayer(layer);
}

void TransformSection::setLayer(const Layer& layer)
{
    m_layer = layer;
    m_flipH->setOn(layer.transform.flipHorizontally);
    m_flipV->setOn(layer.transform.flipVertically);
    // Keeps the picker silent while its index is set by code, for listeners to its index signals
    // as well.
    const QSignalBlocker blocker(m_blend);
    // A mode missing from the list gives -1, which leaves the picker with nothing chosen.
    m_blend->setCurrentIndex(m_blend->findData(int(layer.blendMode)));
}

// Negates the kept copy: with the copy at false this passes true, and nullopt for the other axis.
// A second call passes true again unless setLayer() has brought the new state in between.
void TransformSection::flipHorizontally()
{
    m_context.document().setFlip(!m_layer.transform.flipHorizontally, std::nullopt, m_layer.id,
                                 m_context.undoManager());
}

void TransformSection::flipVertically()
{
    m_context.document().setFlip(std::nullopt, !m_layer.transform.flipVertically, m_layer.id, m_context.undoManager());
}

// The document call takes a list of layers; passing this id alone keeps the edit off the rest of a
// selection.
void TransformSection::chooseBlendMode(QMBlendMode mode)
{
    m_context.document().setBlendMode(mode, {m_layer.id}, m_context.undoManager());
}

void TransformSection::resetTransform()
{
    m_context.document().resetTransform(m_layer.id, m_context.undoManager());
}
