/*
 * Builds the two-column welcome page and turns its clicks into calls on the presenter. The
 * constructor makes the left column first, then the chooser, connects the chooser's signals, and
 * only then fills in the primary button and the recent list. The chosen editing mode is held by
 * the chooser: the primary button shows it through updatePrimaryButton and reads it again when
 * clicked. refreshRecents replaces the recent rows as a whole, and each row carries its own path
 * to the presenter. The small widgets at the top paint themselves and keep no state that changes.
 */
#include "workspace/welcome/WelcomeView.h"

#include "model/project/CompositionPreset.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"
#include "workspace/welcome/NewProjectChooser.h"
#include "workspace/welcome/WelcomePresenter.h"
#include "workspace/welcome/WelcomeText.h"
#include "workspace/welcome/WelcomeSymbols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The column behind the brand: a gradient from the panel colour at the top
// to the canvas at the bottom.
class WelcomeLeftColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The gradient is made anew at each paint with the current height, so it reaches the
        // canvas colour exactly at the bottom edge however tall the column is.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QMTheme::Palette::panelBackground());
        gradient.setColorAt(1, QMTheme::Palette::canvasBackground());
        painter.fillRect(rect(), gradient);
    }
};

// The application icon with rounded corners and a soft shadow below it.
class WelcomeAppIcon : public QWidget {
public:
    explicit WelcomeAppIcon(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(QMTheme::Metrics::Welcome::appIcon, QMTheme::Metrics::Welcome::appIcon);
        // The effect takes its shape from what paintEvent draws, so the shadow follows the rounded
        // corners and not the square widget. It belongs to the widget and is deleted with it.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QMTheme::Palette::shadow());
        shadow->setBlurRadius(28);
        shadow->setOffset(0, 8);
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        // The clip must be set before the picture is drawn, as it is what rounds the corners. The
        // radius is in logical pixels, so it looks the same at every pixel ratio.
        clip.addRoundedRect(QRectF(rect()), 22, 22);
        painter.setClipPath(clip);
        const qreal ratio = devicePixelRatioF();
        // Asking at the screen's ratio keeps the picture sharp: at a ratio of 2, twice as many
        // pixels are requested along each side. QIcon may still give a smaller picture than
        // requested, so it is drawn into the whole of rect() and smoothly scaled to fit.
        QPixmap picture = WelcomeView::appIcon().pixmap(
            QSize(QMTheme::Metrics::Welcome::appIcon, QMTheme::Metrics::Welcome::appIcon), ratio);
        painter.drawPixmap(rect(), picture);
    }
};

// The product name in two colours.
class WelcomeWordmark : public QWidget {
public:
    WelcomeWordmark(double size, QWidget* parent) : QWidget(parent)
    {
        QFont f = QMTheme::systemFont(size, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
        // The spaced font becomes the widget's own before anything is measured, so the width
        // computed below and the painting in paintEvent use the same metrics.
        setFont(f);
        // The name is painted, not held by a label, so assistive tools can read it only from here.
        setAccessibleName(QStringLiteral("Quillmoor"));
        // The 4 extra pixels leave room for a last letter that reaches past its advance width.
        setFixedSize(fontMetrics().horizontalAdvance(QStringLiteral("Quillmoor")) + 4, fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        const QString first = QStringLiteral("Quill");
        // drawText at a point takes the baseline, not the top, so the ascent puts the tallest
        // letters at the upper edge of the widget.
        const int baseline = fontMetrics().ascent();
        painter.setPen(QMTheme::Palette::brandGold());
        painter.drawText(0, baseline, first);
        painter.setPen(QMTheme::Palette::textPrimary());
        // The second part starts where the first one's advance ends, letter spacing included, so
        // the two colours read as one word.
        painter.drawText(fontMetrics().horizontalAdvance(first), baseline, QStringLiteral("moor"));
    }
};

// One recent project: its file icon, its name and the folder it lies in.
class WelcomeRecentRow : public QAbstractButton {
public:
    WelcomeRecentRow(const QString& path, WelcomePresenter& presenter, QWidget* parent) : QAbstractButton(parent)
    {
        const QFileInfo info(path);
        setObjectName(QStringLiteral("recentRow"));
        // This type is local to the file, so code outside it can read a row's path only through
        // this property.
        setProperty("path", path);
        setCursor(Qt::PointingHandCursor);
        const QString tip = WelcomeView::tr("Open %1").arg(info.fileName());
        applyStatusTip(this, tip);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(QMTheme::PixelSpacing::small, QMTheme::PixelSpacing::snug,
                                QMTheme::PixelSpacing::small, QMTheme::PixelSpacing::snug);
        row->setSpacing(QMTheme::PixelSpacing::small);
        auto* icon = new QLabel(this);
        QIcon fileIcon = QFileIconProvider().icon(info);
        // Project files carry the application's own picture where the
        // desktop has none for them.
        if (fileIcon.pixmap(QMTheme::Metrics::Welcome::recentIcon, QMTheme::Metrics::Welcome::recentIcon).isNull())
            fileIcon = WelcomeView::appIcon();
        icon->setPixmap(fileIcon.pixmap(QMTheme::Metrics::Welcome::recentIcon, QMTheme::Metrics::Welcome::recentIcon));
        icon->setFixedSize(QMTheme::Metrics::Welcome::recentIcon, QMTheme::Metrics::Welcome::recentIcon);
        // Mouse events pass through the picture to the row, as they do through the two texts made
        // by welcomeText, so the whole row acts as one button.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto* text = new QVBoxLayout;
        text->setSpacing(QMTheme::PixelSpacing::hairline);
        // Only the last extension is dropped: "Intro.v2.quillmoor" is listed as "Intro.v2".
        text->addWidget(welcomeText(info.completeBaseName(), QMTheme::Typography::labelStrong(),
                                    QMTheme::Palette::textPrimary(), Qt::ElideRight, this));
        // Eliding in the middle keeps both the start of the path and the innermost folder
        // readable; the name above loses its end instead.
        text->addWidget(welcomeText(WelcomeView::displayFolder(path, QDir::homePath()), QMTheme::Typography::label(),
                                    QMTheme::Palette::textTertiary(), Qt::ElideMiddle, this));
        row->addLayout(text, 1);
        // The path is copied into the handler, while the presenter is held by reference and so
        // must outlive the row.
        connect(this, &QAbstractButton::clicked, this, [&presenter, path] { presenter.openRecent(path); });
    }

protected:
    // QAbstractButton leaves painting to its subclasses, so this override is required even though
    // the child widgets draw the content. They paint after the row, so the dimming lies behind the
    // icon and the texts.
    void paintEvent(QPaintEvent*) override
    {
        // The label alone; pressing dims it.
        if (isDown()) {
            QPainter painter(this);
            painter.fillRect(rect(), QMTheme::withAlpha(QMTheme::Palette::canvasBackground(), 0.4));
        }
    }
};

QPushButton* welcomeActionButton(const QString& objectName, bool prominent, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFont(QMTheme::Typography::labelStrong());
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(QMTheme::Metrics::Welcome::buttonMinHeight);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(QMTheme::Metrics::Welcome::buttonIcon, QMTheme::Metrics::Welcome::buttonIcon));
    const QColor fill = prominent ? QMTheme::Palette::accent() : QMTheme::Palette::panelElevated();
    const QColor border = prominent ? QMTheme::Palette::accent() : QMTheme::Palette::divider();
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 6px; padding: 8px 10px; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(QMTheme::css(fill),
                 QMTheme::css(prominent ? QMTheme::Palette::onAccent() : QMTheme::Palette::textPrimary()),
                 QMTheme::css(border), QMTheme::css(QMTheme::withAlpha(fill, 0.6))));
    return button;
}

} // namespace

WelcomeView::WelcomeView(WelcomePresenter& presenter, QWidget* parent) : QWidget(parent), m_presenter(presenter)
{
    setMinimumSize(QMTheme::Metrics::Welcome::minWidth, QMTheme::Metrics::Welcome::minHeight);
    // No automatic background is needed, because paintEvent fills the whole view itself.
    setAutoFillBackground(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // This call creates the primary button, the placeholder and the list layout, which the last
    // two calls of the constructor use, so it has to come before them.
    row->addWidget(makeLeftColumn());
    row->addWidget(new DividerLine(Qt::Vertical, this));
    m_chooser = new NewProjectChooser(this);
    // The stretch gives the chooser all the width that the fixed left column and the divider
    // leave.
    row->addWidget(m_chooser, 1);

    connect(m_chooser, &NewProjectChooser::editingModeChanged, this, &WelcomeView::updatePrimaryButton);
    connect(m_chooser, &NewProjectChooser::presetChosen, this,
            [this](const CompositionPreset& preset, EditingMode mode) { m_presenter.createNewProject(preset, mode); });
    // The chooser was built before it was connected, so its starting mode has to be applied by
    // hand. Without this call the primary button would have no text, icon or tip until the mode
    // changed.
    updatePrimaryButton(m_chooser->editingMode());
    refreshRecents();
}

QWidget* WelcomeView::makeLeftColumn()
{
    m_leftColumn = new WelcomeLeftColumn(this);
    m_leftColumn->setFixedWidth(QMTheme::Metrics::Welcome::leftColumnWidth);
    auto* column = new QVBoxLayout(m_leftColumn);
    column->setContentsMargins(QMTheme::PixelSpacing::xLarge,
                               QMTheme::PixelSpacing::xLarge + QMTheme::PixelSpacing::medium,
                               QMTheme::PixelSpacing::xLarge, QMTheme::PixelSpacing::xLarge);
    column->setSpacing(QMTheme::PixelSpacing::xLarge);
    column->addWidget(makeBrandHeader(m_leftColumn));

    auto* actions = new QHBoxLayout;
    actions->setSpacing(QMTheme::PixelSpacing::small);
    m_primary = welcomeActionButton(QStringLiteral("primaryButton"), true, m_leftColumn);
    // The chooser doesn't exist yet at this point. The handler captures the view, not the chooser
    // pointer, and so finds the chooser and its current mode when the click comes. The size is the
    // default preset here; other presets arrive through presetChosen.
    connect(m_primary, &QPushButton::clicked, this,
            [this] { m_presenter.createNewProject(CompositionPreset::defaultPreset(), m_chooser->editingMode()); });
    m_open = welcomeActionButton(QStringLiteral("openButton"), false, m_leftColumn);
    m_open->setText(tr("Open…"));
    m_open->setIcon(QIcon(
        WelcomeSymbols::tinted(QStringLiteral("folder"), 16, QMTheme::Palette::textPrimary(), devicePixelRatioF())));
    applyStatusTip(m_open, tr("Open an existing project"));
    connect(m_open, &QPushButton::clicked, this, [this] { m_presenter.openExisting(); });
    actions->addWidget(m_primary, 1);
    actions->addWidget(m_open, 1);
    column->addLayout(actions);

    auto* recents = new QVBoxLayout;
    recents->setSpacing(QMTheme::PixelSpacing::small);
    recents->addWidget(
        plainLabel(tr("RECENT"), QMTheme::Typography::smallHeading(), QMTheme::Palette::textTertiary(), m_leftColumn));
    m_placeholder = plainLabel(tr("Projects you open will be listed here."), QMTheme::Typography::label(),
                               QMTheme::Palette::textTertiary(), m_leftColumn);
    m_placeholder->setObjectName(QStringLiteral("recentsPlaceholder"));
    m_placeholder->setContentsMargins(0, QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small);
    recents->addWidget(m_placeholder);
    m_recentsList = new QVBoxLayout;
    m_recentsList->setSpacing(QMTheme::PixelSpacing::minimal);
    recents->addLayout(m_recentsList);
    column->addLayout(recents);
    // The stretch takes up the spare height, which keeps the recent list under its heading and
    // pushes the credit line to the bottom.
    column->addStretch(1);

    auto* credit = new QHBoxLayout;
    credit->setSpacing(QMTheme::PixelSpacing::tight);
    for (const QString& text : {QStringLiteral("Quorvale"), QStringLiteral("·"), QStringLiteral("quorvale.com")})
        credit->addWidget(
            plainLabel(text, QMTheme::Typography::label(), QMTheme::Palette::textTertiary(), m_leftColumn));
    credit->addStretch(1);
    column->addLayout(credit);
    return m_leftColumn;
}

QWidget* WelcomeView::makeBrandHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(QMTheme::PixelSpacing::large);
    stack->addWidget(new WelcomeAppIcon(header));
    auto* title = new QVBoxLayout;
    title->setSpacing(QMTheme::PixelSpacing::snug);
    title->addWidget(new WelcomeWordmark(34, header));
    title->addWidget(plainLabel(tr("Motion graphics, made by hand.\nTitles, edits and effects in one place."),
                                QMTheme::systemFont(14, QFont::Medium), QMTheme::Palette::textSecondary(), header));
    title->addWidget(plainLabel(tr("Compositing, motion graphics and editing for Linux."),
                                QMTheme::Typography::label(), QMTheme::Palette::textTertiary(), header));
    stack->addLayout(title);
    return header;
}

// Runs once from the constructor and then at each mode change. The icon is tinted again each time
// because the symbol depends on the mode.
void WelcomeView::updatePrimaryButton(EditingMode mode)
{
    m_primary->setText(tr("New %1").arg(displayName(mode)));
    m_primary->setIcon(
        QIcon(WelcomeSymbols::tinted(symbolName(mode), 16, QMTheme::Palette::onAccent(), devicePixelRatioF())));
    // The tip names the default preset because a click on this button passes that preset, whatever
    // the chooser shows. Both values go into one arg() call, so a percent sign in the first is not
    // taken for a place marker.
    const QString tip = tr("Create a project with one %1 at %2")
                            .arg(displayName(mode).toLower(), CompositionPreset::defaultPreset().name);
    applyStatusTip(m_primary, tip);
}

void WelcomeView::refreshRecents()
{
    m_recents = m_presenter.recentProjectURLs();
    // Deleting a row also takes it out of the layout. The rows go at once and not through
    // deleteLater, so this must not be called from within a row's own signal.
    for (QAbstractButton* row : std::as_const(m_recentRows))
        delete row;
    // The pointers are dangling by now; if they stayed in the list, the next refresh would delete
    // them a second time.
    m_recentRows.clear();
    for (const QString& path : std::as_const(m_recents)) {
        auto* row = new WelcomeRecentRow(path, m_presenter, m_leftColumn);
        m_recentRows.append(row);
        m_recentsList->addWidget(row);
    }
    // The placeholder and the rows exclude each other: it shows only while there is no recent
    // project.
    m_placeholder->setVisible(m_recents.isEmpty());
}

QString WelcomeView::displayFolder(const QString& filePath, const QString& homePath)
{
    QString folder = QFileInfo(filePath).path();
    // With the home folder "/home/me", "/home/me/Films/Intro.quillmoor" is shown as "~/Films". An
    // empty home path would match between all the characters, and a home of "/" would turn
    // "/srv/a" into "~srv~a", so in both cases the folder stays as it is.
    if (!homePath.isEmpty() && homePath != QLatin1String("/"))
        folder.replace(homePath, QStringLiteral("~"));
    return folder;
}

QIcon WelcomeView::appIcon()
{
    const QString resource = QStringLiteral(":/app/AppIcon.svg");
    if (QFile::exists(resource))
        return QIcon(resource);
    const QIcon application = QApplication::windowIcon();
    if (!application.isNull())
        return application;
    // The last resort is transparent but not null, so callers can draw it without a check. The
    // fill is needed because a new QPixmap starts with undefined content.
    QPixmap empty(128, 128);
    empty.fill(Qt::transparent);
    return QIcon(empty);
}

void WelcomeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::canvasBackground());
}
