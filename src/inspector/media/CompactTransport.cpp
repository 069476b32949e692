/*
 * Turns slider moves into seeks on the preview player, and the player's signals back into text and
 * a slider position. A move goes out through timeAt and seek; a new time comes back through
 * refreshTime, a new length through refreshDuration. Both refreshes silence the slider while they
 * write to it, so the player's own progress does not become a seek. The player is held by
 * reference and must outlive the transport.
 */
#include "inspector/media/CompactTransport.h"

#include "playback/MediaPreviewPlayer.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <limits>

using namespace QMTheme;

namespace {

QLabel* transportTimeLabel(const QColor& color, Qt::Alignment alignment, const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(Typography::value());
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setMinimumWidth(QMTheme::Metrics::Inspector::previewTimeWidth);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    return label;
}

// Rounds to whole slider units and clamps to what the slider's int can hold: 2.5 s gives 2500, and
// 2147483.647 s or more gives 2147483647. The test is written as !(units > 0) so that a NaN, for
// which every such comparison is false, ends at 0 like a negative time and does not reach the int
// cast.
int transportSliderValue(double seconds)
{
    const double units = std::round(seconds * CompactTransport::sliderUnitsPerSecond);
    if (!(units > 0))
        return 0;
    return units >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(units);
}

} // namespace

CompactTransport::CompactTransport(MediaPreviewPlayer& player, QWidget* parent)
    : QWidget(parent), m_player(player),
      m_play(new IconButton(QStringLiteral("play.fill"), tr("Play / Pause"), Palette::textPrimary(),
                            [&player] { player.togglePlay(); })),
      m_current(transportTimeLabel(Palette::textSecondary(), Qt::AlignLeft, "compactCurrentTime")),
      m_slider(new QSlider(Qt::Horizontal)),
      m_duration(transportTimeLabel(Palette::textTertiary(), Qt::AlignRight, "compactDuration"))
{
    setObjectName(QStringLiteral("compactTransport"));
    m_play->setObjectName(QStringLiteral("compactPlayButton"));
    m_slider->setObjectName(QStringLiteral("compactScrubber"));
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setTracking(true);
    // Every step of a drag seeks at once; nothing more at its start or end.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { m_player.seek(timeAt(value)); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(Spacing::small));
    row->addWidget(m_play, 0, Qt::AlignVCenter);
    row->addWidget(m_current);
    row->addWidget(m_slider, 1);
    row->addWidget(m_duration);

    connect(&player, &MediaPreviewPlayer::isPlayingChanged, this, [this] {
        m_play->setSystemImage(m_player.isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    });
    connect(&player, &MediaPreviewPlayer::currentTimeChanged, this, &CompactTransport::refreshTime);
    connect(&player, &MediaPreviewPlayer::durationChanged, this, &CompactTransport::refreshDuration);
    refreshDuration();
}

// Changes how the times are written, not where the player stands.
void CompactTransport::setFrameRate(FrameRate rate)
{
    m_rate = rate;
    refreshDuration();
}

double CompactTransport::upperBound(const QMTime& duration)
{
    const double seconds = duration.seconds();
    return seconds > 0.001 ? seconds : 0.001;
}

// The inverse of transportSliderValue within its range: position 2500 is 2.5 s.
QMTime CompactTransport::timeAt(int sliderValue)
{
    return QMTime::fromSeconds(double(sliderValue) / sliderUnitsPerSecond);
}

void CompactTransport::refreshTime()
{
    m_current->setText(Timecode(m_rate).shortStringFor(m_player.currentTime()));
    // Without the blocker, setValue would emit valueChanged and seek the player to its own time
    // rounded to a millisecond.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(transportSliderValue(m_player.currentTime().seconds()));
}

void CompactTransport::refreshDuration()
{
    m_duration->setText(Timecode(m_rate).shortStringFor(m_player.duration()));
    {
        // setRange can move the value into the new range, which would also seek. A length of zero
        // still gives the range 0 to 1, so the slider is never without extent.
        const QSignalBlocker quiet(m_slider);
        m_slider->setRange(0, std::max(1, transportSliderValue(upperBound(m_player.duration()))));
    }
    m_play->setSystemImage(m_player.isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    // Comes after the range is set, because the slider clamps a value to the range it has at that
    // moment.
    refreshTime();
}
