/*
 * Shows how many keyframes a mask path has, with one button to switch its animation and one to add
 * or remove a key at the current time. No state of the path is stored here: each query goes to the
 * document by address and time. The clicks act on the document alone, and the row updates when
 * projectChanged is signalled or setTime is called.
 */
#include "inspector/masks/MaskPathKeyframeRow.h"

#include "document/ProjectDocument.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr double maskMarkerSize = 10;

} // namespace

MaskPathKeyframeRow::MaskPathKeyframeRow(WorkspaceContext& context, PropertyAddress address, const QMTime& time,
                                         QWidget* parent)
    : QWidget(parent), m_context(context), m_address(std::move(address)), m_time(time)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(QMTheme::PixelSpacing::tight);
    // Made without a parent; adding it to the layout installed on this row makes the row its
    // parent and owner.
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("maskKeyframeCount"));
    m_count->setFont(QMTheme::Typography::label());
    QPalette palette = m_count->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    m_count->setPalette(palette);
    layout->addWidget(m_count);
    layout->addStretch(1);

    m_stopwatch = new IconButton(QStringLiteral("stopwatch"), tr("Enable path keyframes"),
                                 QMTheme::Palette::textTertiary(), [this] { toggleAnimation(); });
    m_stopwatch->setObjectName(QStringLiteral("maskStopwatch"));
    layout->addWidget(m_stopwatch);

    m_keyButton = new QMPlainButton;
    m_keyButton->setObjectName(QStringLiteral("maskKeyframeButton"));
    const int side = int(QMTheme::Metrics::iconButton);
    m_keyButton->setFixedSize(side, side);
    KeyframeMarker::Look look;
    look.size = maskMarkerSize;
    // Reads the member, since the address parameter has been moved from.
    look.color = KeyframeGlyph::color(m_address);
    m_marker = new KeyframeMarker(look);
    m_keyButton->setLabel(m_marker);
    connect(m_keyButton, &QAbstractButton::clicked, this, &MaskPathKeyframeRow::toggleKeyframe);
    layout->addWidget(m_keyButton);

    connect(&context.document(), &ProjectDocument::projectChanged, this, &MaskPathKeyframeRow::refresh);
    refresh();
}

void MaskPathKeyframeRow::setTime(const QMTime& time)
{
    m_time = time;
    refresh();
}

// Only 1 takes the singular; 0 gives "0 keyframes".
QString MaskPathKeyframeRow::countText(qint64 count)
{
    return count == 1 ? tr("1 keyframe") : tr("%1 keyframes").arg(count);
}

// A property the document does not return counts as not animated.
bool MaskPathKeyframeRow::isAnimated() const
{
    const std::optional<AnimatedProperty> property = m_context.document().property(m_address);
    return property && property->isAnimated();
}

bool MaskPathKeyframeRow::hasKey() const
{
    return m_context.document().hasKeyframe(m_address, m_time);
}

QString MaskPathKeyframeRow::keyframeButtonTip() const
{
    return hasKey() ? tr("Remove path keyframe") : tr("Add path keyframe at playhead");
}

void MaskPathKeyframeRow::refresh()
{
    const ProjectDocument& document = m_context.document();
    const std::optional<AnimatedProperty> property = document.property(m_address);
    m_count->setText(countText(property ? qint64(property->keyframes.size()) : 0));
    m_stopwatch->setColor(isAnimated() ? QMTheme::Palette::accent() : QMTheme::Palette::textTertiary());
    // Linear stands in when the property is missing or has no key at this time, so the marker has
    // a mode to draw even while unfilled. The time is snapped to a frame before the key is looked
    // up.
    InterpolationMode mode = InterpolationMode::linear;
    if (property)
        if (const std::optional<Keyframe> key = property->keyframeAt(document.frameSnapped(m_time)))
            mode = key->mode;
    m_marker->setMode(mode);
    m_marker->setFilled(hasKey());
    applyStatusTip(m_keyButton, keyframeButtonTip());
}

void MaskPathKeyframeRow::toggleAnimation()
{
    // The new state is the opposite of what the document holds at the click, not of a flag kept in
    // the row.
    m_context.document().setAnimated(!isAnimated(), m_address, m_time, m_context.undoManager());
}

void MaskPathKeyframeRow::toggleKeyframe()
{
    m_context.document().toggleKeyframe(m_address, m_time, m_context.undoManager());
}
