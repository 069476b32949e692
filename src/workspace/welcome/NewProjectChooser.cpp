/*
 * Builds the chooser's widgets and keeps them in step with three values held by the chooser: the
 * editing mode, the selected group and the hovered preset id. Cards and tabs store no selection of
 * their own but ask the chooser when they refresh or paint. A click on a kind card or tab goes to
 * a setter, which stores the value, updates the widgets and then emits a signal; a click on a size
 * card emits presetChosen directly. A new group replaces the size cards, while a new mode only
 * restyles what is there.
 */
#include "workspace/welcome/NewProjectChooser.h"

#include "ui/controls/PlainText.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"
#include "workspace/welcome/WelcomeText.h"
#include "workspace/welcome/WelcomeSymbols.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lets mouse events through, so that a press on the text goes straight to the button the label
// sits in.
QLabel* chooserLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = plainLabel(text, font, color, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The parent must not be null, since its device pixel ratio is read for the pixmap. The square is
// only a starting size: the kind card gives its tile another one afterwards, and the centred
// alignment keeps the symbol in the middle.
QLabel* chooserIcon(const QString& symbolName, int side, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(WelcomeSymbols::tinted(symbolName, side, color, parent->devicePixelRatioF()));
    label->setFixedSize(side, side);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The theme's ring around a card or tab that has the keyboard focus.
void paintFocusRing(QPainter& painter, const QWidget& control, qreal radius)
{
    if (!control.hasFocus())
        return;
    // A pen is centred on the outline it draws, so the rectangle shrinks by half the ring width to
    // keep the whole stroke inside the widget.
    const qreal inset = QMTheme::Metrics::focusRingWidth / 2;
    // The caller may have lowered the opacity for a pressed button. The ring is drawn at full
    // strength, and the saved state goes back to the caller for whatever it paints next.
    painter.save();
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QMTheme::Palette::focusRing(), QMTheme::Metrics::focusRingWidth));
    painter.drawRoundedRect(QRectF(control.rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

// A button whose label is laid out by child widgets; it paints only the
// card behind them and dims to 0.6 while pressed.
class ChooserCardButton : public QAbstractButton {
public:
    explicit ChooserCardButton(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    // Paints fill, border and focus ring. The painter keeps the opacity set here, so on a pressed
    // card it also applies to what a subclass paints afterwards, such as the kind card's icon
    // tile.
    void paintCard(QPainter& painter, qreal radius, const QColor& fill, const QColor& border, double borderWidth)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.6);
        // Half the border width on each side keeps the stroke within the widget: a border of 1.5
        // moves the outline in by 0.75.
        const QRectF r = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
        painter.setBrush(fill);
        painter.setPen(QPen(border, borderWidth));
        painter.drawRoundedRect(r, radius, radius);
        paintFocusRing(painter, *this, radius);
    }
    // Selection is kept in the chooser, so a click leaves no checked state on the button as well.
    void nextCheckState() override {}
};

// Offers one editing mode. The card has no selected flag: isSelected() compares its mode with the
// chooser's, so after a change both the old and the new card need refresh(), which refreshLooks()
// sees to.
class NewProjectKindCard : public ChooserCardButton {
public:
    NewProjectKindCard(NewProjectChooser* chooser, EditingMode mode, const QString& blurb)
        : ChooserCardButton(chooser), m_chooser(chooser), m_mode(mode)
    {
        setObjectName(QStringLiteral("kindCard.") + rawValue(mode));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium,
                                QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium);
        row->setSpacing(QMTheme::PixelSpacing::medium);
        // Starts in the unselected colour; refresh() at the end of the constructor sets the pixmap
        // that fits the selection.
        m_tile = chooserIcon(symbolName(mode), 22, QMTheme::Palette::textSecondary(), this);
        m_tile->setFixedSize(QMTheme::Metrics::Welcome::presetTile, QMTheme::Metrics::Welcome::presetTile);
        row->addWidget(m_tile, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(QMTheme::PixelSpacing::tight);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(QMTheme::PixelSpacing::small);
        titleRow->addWidget(chooserLabel(displayName(mode), QMTheme::systemFont(15, QFont::DemiBold),
                                         QMTheme::Palette::textPrimary(), this));
        m_check = chooserIcon(QStringLiteral("checkmark.circle.fill"), 14, QMTheme::Palette::brandGold(), this);
        // A hidden widget normally gives up its place in a layout. Retaining the size keeps the
        // title row steady when the check mark comes and goes.
        QSizePolicy keep = m_check->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_check->setSizePolicy(keep);
        titleRow->addWidget(m_check);
        titleRow->addStretch(1);
        text->addLayout(titleRow);
        QLabel* blurbLabel =
            chooserLabel(blurb, QMTheme::Typography::label(), QMTheme::Palette::textSecondary(), this);
        blurbLabel->setWordWrap(true);
        text->addWidget(blurbLabel);
        text->addStretch(1);
        row->addLayout(text, 1);
        applyStatusTip(this, NewProjectChooser::tr("%1 — %2").arg(displayName(mode), detail(mode)));
        // The card does not restyle itself here: setEditingMode() comes back to refresh() through
        // refreshLooks(). A click on the card already selected changes nothing.
        connect(this, &QAbstractButton::clicked, chooser, [chooser, mode] { chooser->setEditingMode(mode); });
        // Uses m_tile and m_check, so it has to follow the creation of both.
        refresh();
    }

    // Brings the child labels into line with the selection. They keep their pixmap and visibility
    // until told otherwise, whereas the card's background reads the selection in paintEvent() and
    // needs only update().
    void refresh()
    {
        m_check->setVisible(isSelected());
        m_tile->setPixmap(WelcomeSymbols::tinted(
            symbolName(m_mode), 22, isSelected() ? QMTheme::Palette::brandGold() : QMTheme::Palette::textSecondary(),
            devicePixelRatioF()));
        update();
    }

protected:
    bool isSelected() const { return m_chooser->editingMode() == m_mode; }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool selected = isSelected();
        paintCard(painter, QMTheme::Radius::large,
                  selected ? QMTheme::Palette::panelElevated() : QMTheme::Palette::panelBackground(),
                  selected ? QMTheme::withAlpha(QMTheme::Palette::brandGold(), 0.8) : QMTheme::Palette::divider(),
                  selected ? 1.5 : 1);
        // The icon tile behind the symbol.
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? QMTheme::withAlpha(QMTheme::Palette::brandGold(), 0.14)
                                  : QMTheme::Palette::panelHeader());
        // The tile label is a child and is painted after its parent, so the symbol lands on top of
        // this rectangle. Its geometry is already in the card's coordinates, which the painter
        // uses too.
        painter.drawRoundedRect(QRectF(m_tile->geometry()), QMTheme::Radius::medium, QMTheme::Radius::medium);
    }

private:
    NewProjectChooser* m_chooser;
    EditingMode m_mode;
    QLabel* m_tile = nullptr;
    QLabel* m_check = nullptr;
};

// Switches the size grid to one preset group. It paints its own background and text and reads the
// selected group from the chooser on each paint, so a change of group only has to repaint the
// tabs.
class NewProjectGroupTab : public QAbstractButton {
public:
    NewProjectGroupTab(NewProjectChooser* chooser, CompositionPreset::Group group)
        : QAbstractButton(chooser), m_chooser(chooser), m_group(group)
    {
        setObjectName(QStringLiteral("groupTab.") + rawValue(group));
        setText(rawValue(group));
        setFont(QMTheme::Typography::labelStrong());
        setCursor(Qt::PointingHandCursor);
        applyStatusTip(this, NewProjectChooser::tr("Show %1 sizes").arg(rawValue(group)));
        connect(this, &QAbstractButton::clicked, chooser, [chooser, group] { chooser->setSelectedGroup(group); });
    }

    // Adds 10 on the left and right of the text and 5 above and below: a text 50 wide in a font 16
    // high gives 70 by 26.
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 20, fontMetrics().height() + 10};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.6);
        const bool selected = m_chooser->selectedGroup() == m_group;
        // The background has no outline, so the pen stays off until the text, which is drawn with
        // the pen, needs its colour.
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? QMTheme::Palette::accentMuted() : QMTheme::Palette::panelElevated());
        painter.drawRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
        painter.setPen(selected ? QMTheme::Palette::accent() : QMTheme::Palette::textSecondary());
        painter.drawText(rect(), Qt::AlignCenter, text());
        paintFocusRing(painter, *this, QMTheme::Radius::small);
    }

private:
    NewProjectChooser* m_chooser;
    CompositionPreset::Group m_group;
};

// The preset's proportions drawn as a small frame, with the glyph of the
// chosen kind in its corner.
class NewProjectSizePreview : public QWidget {
public:
    // The highlight is asked for through a function rather than stored, so each paint sees the
    // card's present state. The function captures the card, which is also the preview's parent and
    // destroys the preview along with itself.
    NewProjectSizePreview(NewProjectChooser* chooser, const CompositionPreset& preset,
                          std::function<bool()> highlighted, QWidget* parent)
        : QWidget(parent), m_chooser(chooser), m_size(preset.size.width, preset.size.height),
          m_highlighted(std::move(highlighted))
    {
        setFixedHeight(QMTheme::Metrics::Welcome::presetRowHeight);
        // The card decides the width and only the height is fixed, so previews are equally tall
        // whatever the preset's proportions.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The path is filled as a rounded backdrop; it does not clip what is painted after it.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
        painter.fillPath(clip, QMTheme::Palette::canvasBackground());
        // Centres the fitted frame: in a widget of 120 by 80, a drawing of 104 by 58.5 starts at
        // (8, 10.75).
        const QSizeF drawn = NewProjectChooser::previewSize(m_size, QSizeF(size()));
        const QRectF frame(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
        painter.setBrush(QMTheme::Palette::panelHeader());
        painter.setPen(QPen(
            m_highlighted() ? QMTheme::Palette::accent() : QMTheme::withAlpha(QMTheme::Palette::accent(), 0.55), 1));
        painter.drawRoundedRect(frame, 3, 3);
        // The mode is read at paint time, so the repaint that refreshLooks() asks of each size
        // card is enough to swap the glyph.
        const QPixmap glyph = WelcomeSymbols::tinted(symbolName(m_chooser->editingMode()), 10,
                                                     QMTheme::Palette::textTertiary(), devicePixelRatioF());
        // Puts the glyph 4 in from the left and 4 up from the bottom of the frame; the 10 is the
        // glyph's own height. A symbol without a pixmap is left out.
        if (!glyph.isNull())
            painter.drawPixmap(QPointF(frame.left() + 4, frame.bottom() - 4 - 10), glyph);
    }

private:
    NewProjectChooser* m_chooser;
    QSizeF m_size;
    std::function<bool()> m_highlighted;
};

// Stands for one preset and passes it on when clicked. rebuildGrid() creates these cards and
// destroys them at the next change of group, so a pointer to one must not be kept beyond that.
class NewProjectSizeCard : public ChooserCardButton {
public:
    NewProjectSizeCard(NewProjectChooser* chooser, const CompositionPreset& preset, QWidget* parent)
        : ChooserCardButton(parent), m_chooser(chooser), m_preset(preset)
    {
        setObjectName(QStringLiteral("sizeCard.") + preset.id);
        setProperty("presetID", preset.id);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(QMTheme::PixelSpacing::small, QMTheme::PixelSpacing::small,
                                   QMTheme::PixelSpacing::small, QMTheme::PixelSpacing::small);
        column->setSpacing(QMTheme::PixelSpacing::small);
        column->addWidget(new NewProjectSizePreview(
            chooser, preset, [this] { return isHighlighted(); }, this));
        auto* text = new QVBoxLayout;
        text->setSpacing(QMTheme::PixelSpacing::minimal);
        // Names as long as "Instagram Feed (Square)" take a second line.
        ElidedLabel* name = welcomeText(preset.name, QMTheme::Typography::labelStrong(),
                                        QMTheme::Palette::textPrimary(), Qt::ElideRight, this);
        name->setObjectName(QStringLiteral("sizeCardName"));
        // Cards side by side keep one height: each keeps room for two lines.
        name->setMaximumLines(2, ElidedLabel::LineRoom::always);
        text->addWidget(name);
        text->addWidget(welcomeText(preset.detail, QMTheme::Typography::label(), QMTheme::Palette::textTertiary(),
                                    Qt::ElideRight, this));
        column->addLayout(text);
        // The preset is captured by value, but the mode is asked for at the click, so a card built
        // under one mode reports the mode chosen since.
        connect(this, &QAbstractButton::clicked, chooser,
                [chooser, preset] { Q_EMIT chooser->presetChosen(preset, chooser->editingMode()); });
        refreshTip();
    }

    // The tip names the mode as well as the preset and would go stale when the mode changes, so
    // refreshLooks() calls this again for each card.
    void refreshTip()
    {
        applyStatusTip(this,
                       NewProjectChooser::tr("New %1 at %2 — %3")
                           .arg(displayName(m_chooser->editingMode()).toLower(), m_preset.name, m_preset.detail));
    }

protected:
    // With nothing hovered the optional is empty and equals no id, so the result is false.
    bool isHighlighted() const { return m_chooser->hoveredPresetID() == m_preset.id; }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool highlighted = isHighlighted();
        paintCard(painter, QMTheme::Radius::medium,
                  highlighted ? QMTheme::Palette::panelHeader() : QMTheme::Palette::panelElevated(),
                  highlighted ? QMTheme::withAlpha(QMTheme::Palette::accent(), 0.7) : QMTheme::Palette::divider(), 1);
    }
    // Only the id goes to the chooser, which then repaints all the size cards; that is how the
    // card left behind loses its highlight.
    void enterEvent(QEnterEvent* event) override
    {
        m_chooser->presetEntered(m_preset.id);
        ChooserCardButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        m_chooser->presetLeft(m_preset.id);
        ChooserCardButton::leaveEvent(event);
    }

private:
    NewProjectChooser* m_chooser;
    // A copy, because the vector that rebuildGrid() walks is gone once the grid is built.
    CompositionPreset m_preset;
};

} // namespace

// Creates the column from top to bottom. rebuildGrid() and refreshLooks() come last because they
// use the grid layout, the lists of cards and tabs and the footnote, which must exist by then.
NewProjectChooser::NewProjectChooser(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(QMTheme::PixelSpacing::xLarge,
                               QMTheme::PixelSpacing::xLarge + QMTheme::PixelSpacing::medium,
                               QMTheme::PixelSpacing::xLarge, QMTheme::PixelSpacing::xLarge);
    column->setSpacing(QMTheme::PixelSpacing::large);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(QMTheme::PixelSpacing::tight);
    heading->addWidget(chooserLabel(tr("Start a new project"), QMTheme::systemFont(20, QFont::DemiBold),
                                    QMTheme::Palette::textPrimary(), this));
    heading->addWidget(chooserLabel(tr("Choose the kind of timeline you want to work in, then a size."),
                                    QMTheme::Typography::label(), QMTheme::Palette::textSecondary(), this));
    column->addLayout(heading);

    column->addWidget(makeStepLabel(1, tr("Timeline")));

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(QMTheme::PixelSpacing::medium);
    const std::pair<EditingMode, QString> blurbs[] = {
        {EditingMode::layers, tr("Every layer on its own row, free to overlap in time. Keyframes, behaviours, effects "
                                 "and masks — for titles, motion graphics and compositing.")},
        {EditingMode::sequence, tr("Clips laid end to end on video and audio tracks. Cuts stay on the track and gaps "
                                   "close up — for assembling footage into an edit.")},
    };
    for (const auto& [mode, blurb] : blurbs) {
        auto* card = new NewProjectKindCard(this, mode, blurb);
        m_kindCards.append(card);
        kinds->addWidget(card, 1);
    }
    column->addLayout(kinds);

    auto* info = new QHBoxLayout;
    info->setSpacing(QMTheme::PixelSpacing::small);
    info->addWidget(chooserIcon(QStringLiteral("info.circle"), 14, QMTheme::Palette::accent(), this), 0, Qt::AlignTop);
    // Writes the keys the way the platform does, such as Ctrl+Shift+N on Windows, for the text
    // below. It binds no shortcut.
    const QString shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N).toString(QKeySequence::NativeText);
    QLabel* infoText =
        chooserLabel(tr("A project holds as many compositions and sequences as you like. Add more at any time with "
                        "<b>File › New Composition…</b> (%1), and drop one inside another as a layer.")
                         .arg(shortcut),
                     QMTheme::Typography::label(), QMTheme::Palette::textSecondary(), this);
    infoText->setObjectName(QStringLiteral("infoLine"));
    // The text carries a bold tag, so this label is switched to rich text.
    infoText->setTextFormat(Qt::RichText);
    infoText->setWordWrap(true);
    info->addWidget(infoText, 1);
    column->addLayout(info);

    auto* sizeHeader = new QHBoxLayout;
    sizeHeader->addWidget(makeStepLabel(2, tr("Size")));
    sizeHeader->addStretch(1);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(QMTheme::PixelSpacing::tight);
    for (CompositionPreset::Group group : visibleGroups()) {
        auto* tab = new NewProjectGroupTab(this, group);
        m_groupTabs.append(tab);
        tabs->addWidget(tab);
    }
    sizeHeader->addLayout(tabs);
    column->addLayout(sizeHeader);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The grid is resized with the view, so its cards share the width there is and scrolling is
    // left to the vertical direction.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(QMTheme::css(QMTheme::Palette::divider())));
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_grid = new QWidget;
    auto* gridColumn = new QVBoxLayout(m_grid);
    gridColumn->setContentsMargins(0, 0, 0, QMTheme::PixelSpacing::medium);
    m_gridLayout = new QGridLayout;
    m_gridLayout->setHorizontalSpacing(QMTheme::PixelSpacing::small);
    m_gridLayout->setVerticalSpacing(QMTheme::PixelSpacing::small);
    // Empty columns get a share of the width too, so a group with fewer than four cards does not
    // spread them across the whole row.
    for (int c = 0; c < 4; ++c)
        m_gridLayout->setColumnStretch(c, 1);
    gridColumn->addLayout(m_gridLayout);
    // Takes the height left over, so a short grid stays at the top instead of stretching its rows.
    gridColumn->addStretch(1);
    scroll->setWidget(m_grid);
    column->addWidget(scroll, 1);

    // Starts empty, as its wording depends on the mode; refreshLooks() fills it in.
    m_footnote = chooserLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::textTertiary(), this);
    m_footnote->setObjectName(QStringLiteral("footnote"));
    column->addWidget(m_footnote);

    rebuildGrid();
    refreshLooks();
}

// Builds the numbered badge and the upper-cased title as one widget, so the caller can place it
// alone in the column or next to the tabs. The stretch at the end keeps the two together.
QWidget* NewProjectChooser::makeStepLabel(int step, const QString& title)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(QMTheme::PixelSpacing::small);
    auto* badge = new QLabel(QString::number(step), row);
    badge->setFixedSize(QMTheme::Metrics::Welcome::badge, QMTheme::Metrics::Welcome::badge);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(QMTheme::systemFont(11, QFont::Bold));
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; }")
            .arg(QMTheme::css(QMTheme::Palette::brandGold()), QMTheme::css(QMTheme::Palette::canvasBackground())));
    layout->addWidget(badge);
    layout->addWidget(
        chooserLabel(title.toUpper(), QMTheme::Typography::smallHeading(), QMTheme::Palette::textTertiary(), row));
    layout->addStretch(1);
    return row;
}

// Keeps the order of allCases(), which is also the order in which the constructor adds the tabs.
std::vector<CompositionPreset::Group> NewProjectChooser::visibleGroups()
{
    std::vector<CompositionPreset::Group> groups = allCases<CompositionPreset::Group>();
    std::erase(groups, CompositionPreset::Group::custom);
    return groups;
}

// Filters the built-in list afresh on each call and returns copies. A group without presets gives
// an empty vector and so an empty grid.
std::vector<CompositionPreset> NewProjectChooser::presetsInGroup() const
{
    std::vector<CompositionPreset> presets;
    for (const CompositionPreset& preset : CompositionPreset::all()) {
        if (rawValue(preset.group) == rawValue(m_selectedGroup))
            presets.push_back(preset);
    }
    return presets;
}

QString NewProjectChooser::footnote() const
{
    return tr("Click a size to create the %1. Size, frame rate and duration can all be changed later.")
        .arg(displayName(m_editingMode).toLower());
}

// Takes the full height first and falls back to the full width if the result would be too wide.
// For 1920 by 1080 in 120 by 80 the room is 104 by 64; 64 times the ratio is about 113.8, so the
// width is 104 and the height 58.5. For 1080 by 1920 it is 64 times 0.5625, giving 36 by 64.
QSizeF NewProjectChooser::previewSize(const QSizeF& presetSize, const QSizeF& space)
{
    // The two lower bounds keep this division and the one in the return statement away from zero.
    const double ratio = std::max(presetSize.width() / std::max(presetSize.height(), 1.0), 0.01);
    const double roomWidth = space.width() - 16;
    const double roomHeight = space.height() - 16;
    const double width = std::min(roomWidth, roomHeight * ratio);
    return {width, width / ratio};
}

// Returns early for the mode already chosen, so listeners hear only of real changes. The signal
// comes last, so a slot that reads the chooser finds both value and widgets up to date. The size
// cards stay, as which ones are shown depends on the group alone.
void NewProjectChooser::setEditingMode(EditingMode mode)
{
    if (m_editingMode == mode)
        return;
    m_editingMode = mode;
    refreshLooks();
    Q_EMIT editingModeChanged(mode);
}

// Follows the order of setEditingMode(), with the grid rebuilt before refreshLooks(), which walks
// m_sizeCards and has to find the new group's cards there.
void NewProjectChooser::setSelectedGroup(CompositionPreset::Group group)
{
    if (m_selectedGroup == group)
        return;
    m_selectedGroup = group;
    rebuildGrid();
    refreshLooks();
    Q_EMIT selectedGroupChanged(group);
}

// Replaces an earlier id without waiting for its leave event. All the cards are repainted because
// both the one losing the highlight and the one gaining it change.
void NewProjectChooser::presetEntered(const QString& presetID)
{
    m_hoveredPresetID = presetID;
    for (QAbstractButton* card : std::as_const(m_sizeCards))
        card->update();
    Q_EMIT hoveredPresetChanged();
}

// If the enter of card B arrives before the leave of card A, the stored id is already B and the
// call for A ends at the comparison, with no repaint and no signal. An empty optional differs from
// every id, so a leave with nothing hovered ends there too.
void NewProjectChooser::presetLeft(const QString& presetID)
{
    if (m_hoveredPresetID != presetID)
        return;
    m_hoveredPresetID.reset();
    for (QAbstractButton* card : std::as_const(m_sizeCards))
        card->update();
    Q_EMIT hoveredPresetChanged();
}

// Swaps the size cards for those of the selected group. The old ones are deleted at once, so this
// must not be reached from within a size card's own event handling.
void NewProjectChooser::rebuildGrid()
{
    // Seven cards at most per group: building them when the tab changes is
    // cheaper than keeping every group's cards around.
    for (QAbstractButton* card : std::as_const(m_sizeCards))
        delete card;
    // The pointers are dangling after the loop, so the list is emptied before anything walks it
    // again. Deleting a widget also takes it out of the grid layout, which frees the cells for the
    // new cards.
    m_sizeCards.clear();
    int index = 0;
    for (const CompositionPreset& preset : presetsInGroup()) {
        auto* card = new NewProjectSizeCard(this, preset, m_grid);
        m_sizeCards.append(card);
        // Fills rows of four: index 3 goes to row 0, column 3, and index 4 to row 1, column 0.
        m_gridLayout->addWidget(card, index / 4, index % 4);
        ++index;
    }
}

// Restyles whatever depends on the mode or the group without creating or deleting a widget. Both
// setters call it once the new value is stored.
void NewProjectChooser::refreshLooks()
{
    // The lists hold base class pointers because the card classes are local to the source file.
    // The casts are valid only while m_kindCards holds nothing but kind cards and m_sizeCards
    // nothing but size cards.
    for (QAbstractButton* card : std::as_const(m_kindCards))
        static_cast<NewProjectKindCard*>(card)->refresh();
    for (QAbstractButton* tab : std::as_const(m_groupTabs))
        tab->update();
    for (QAbstractButton* card : std::as_const(m_sizeCards)) {
        static_cast<NewProjectSizeCard*>(card)->refreshTip();
        card->update();
    }
    m_footnote->setText(footnote());
}
