#include "stage/overlays/StageTextEditor.h"

#include "document/ProjectDocument.h"
#include "platform/font/FontLookup.h"
#include "render/FrameCompositor.h"
#include "render/LayerBounds.h"
#include "stage/ViewerPanel.h"
#include "ui/WorkspaceContext.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/TextEntryFocus.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The field of the box: Esc finishes the editing, every other key is the
// field's own (Return adds a line break).
class StageTextField : public QPlainTextEdit {
public:
    std::function<void()> onEscape;

protected:
    bool event(QEvent* event) override
    {
        // Taken here before any window shortcut can have it.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QPlainTextEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            if (onEscape)
                onEscape();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

// The rounded background and accent outline behind the field.
class StageTextFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.setPen(QPen(QMTheme::Palette::accent(), 1.5));
        painter.setBrush(QMTheme::Palette::canvasBackground());
        painter.drawRoundedRect(frame, QMTheme::Radius::small, QMTheme::Radius::small);
    }
};

QFont stageTextFont(const QString& fontName, double pixelSize)
{
    QFont font = QGuiApplication::font();
    if (const std::optional<FontLookup::Face> face = FontLookup::faceNamed(fontName)) {
        font = QFont(face->family);
        font.setStyleName(face->style);
    }
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return font;
}

Qt::Alignment stageTextAlignment(TextContent::Alignment alignment)
{
    switch (alignment) {
    case TextContent::Alignment::left:
        return Qt::AlignLeft;
    case TextContent::Alignment::center:
        return Qt::AlignHCenter;
    case TextContent::Alignment::right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

} // namespace

StageTextEditor::StageTextEditor(WorkspaceContext& context, QWidget* parent)
    : StageOverlay(context, parent), m_scene(new QGraphicsScene(this)), m_frame(new StageTextFrame),
      m_box(new StageTextField), m_beginTimer(new QTimer(this))
{
    buttonsDown = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; };
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);

    m_box->setObjectName(QStringLiteral("stageTextBox"));
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->viewport()->setAutoFillBackground(false);
    m_box->setAttribute(Qt::WA_TranslucentBackground);
    m_box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    static_cast<StageTextField*>(m_box)->onEscape = [this] { finish(); };
    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(QMTheme::PixelSpacing::snug, QMTheme::PixelSpacing::snug, QMTheme::PixelSpacing::snug,
                               QMTheme::PixelSpacing::snug);
    layout->addWidget(m_box);
    m_frame->setAttribute(Qt::WA_TranslucentBackground);
    m_proxy = m_scene->addWidget(m_frame);
    // The window's edit commands reach the field through the view.
    TextEntryFocus::setEmbeddedField(this, m_box);
    m_proxy->setVisible(false);
    applyStatusTip(m_box, tr("Type on the stage — Esc or click away to finish"));

    m_beginTimer->setInterval(20);
    connect(m_beginTimer, &QTimer::timeout, this, &StageTextEditor::tryBegin);
    connect(m_box, &QPlainTextEdit::textChanged, this, &StageTextEditor::draftChanged);
    // Editing elsewhere in the window (the inspector, the timeline) ends the
    // typing as a click away does, so the box never stays over the picture
    // while the person works on something else.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_didBegin && now && isEditingElsewhere(*now))
            finish();
    });
}

StageTextEditor::~StageTextEditor() = default;

std::optional<StageTextEditor::Placement> StageTextEditor::placement(const Layer& layer,
                                                                     const Composition& composition,
                                                                     const QMProject& project, const QMTime& time,
                                                                     const ViewerGeometry& geometry)
{
    const std::optional<QSizeF> size = LayerBounds::size(layer, project);
    if (!size)
        return std::nullopt;
    const QTransform transform = FrameCompositor::placementTransform(layer, composition, time, *size, 1);
    const std::array<QPointF, 4> c = geometry.corners(*size, transform);
    const QPointF centre = (c[0] + c[1] + c[2] + c[3]) / 4;
    const QPointF bottom = c[1] - c[0];
    const QPointF left = c[3] - c[0];
    return Placement{centre, QSizeF(std::hypot(bottom.x(), bottom.y()), std::hypot(left.x(), left.y())),
                     std::atan2(bottom.y(), bottom.x()),
                     geometry.scale * std::hypot(transform.m11(), transform.m12())};
}

std::optional<StageTextEditor::Placement> StageTextEditor::placement() const
{
    if (!m_layer)
        return std::nullopt;
    return placement(*m_layer, m_inputs.composition, m_context.document().project(), m_inputs.time, m_inputs.geometry);
}

std::optional<StageTextEditorLayout::Layout> StageTextEditor::layout() const
{
    const std::optional<Placement> at = placement();
    const TextContent* content = m_layer ? m_layer->content.textContent() : nullptr;
    if (!at || !content)
        return std::nullopt;
    return StageTextEditorLayout::make(at->size, content->fontSize, at->scale);
}

void StageTextEditor::setView(const StageView& view)
{
    takeView(view);
    if (view.editedTextLayer)
        m_layer = *view.editedTextLayer;
    place();
    // Follows the layer's text when it changed elsewhere.
    const TextContent* content = m_layer ? m_layer->content.textContent() : nullptr;
    if (content && m_appeared && content->string != m_shownString) {
        m_shownString = content->string;
        if (content->string != m_draft)
            m_box->setPlainText(content->string);
    }
    if (isVisible())
        appear();
}

void StageTextEditor::place()
{
    const std::optional<Placement> at = placement();
    const std::optional<StageTextEditorLayout::Layout> size = layout();
    const TextContent* content = m_layer ? m_layer->content.textContent() : nullptr;
    if (!at || !size || !content) {
        m_proxy->setVisible(false);
        return;
    }
    m_frame->setFixedSize(size->panel.toSize());
    m_proxy->resize(size->panel);
    m_proxy->setTransformOriginPoint(size->panel.width() / 2, size->panel.height() / 2);
    m_proxy->setRotation(at->rotation * 180 / M_PI);
    m_proxy->setPos(at->centre - QPointF(size->panel.width() / 2, size->panel.height() / 2));
    m_box->setFont(stageTextFont(content->fontName, size->fontSize));
    QPalette palette = m_box->palette();
    palette.setColor(QPalette::Text, QColor::fromRgbF(float(content->color.red), float(content->color.green),
                                                      float(content->color.blue), float(content->color.alpha)));
    m_box->setPalette(palette);
    QTextOption option = m_box->document()->defaultTextOption();
    option.setAlignment(stageTextAlignment(content->alignment));
    m_box->document()->setDefaultTextOption(option);
    m_proxy->setVisible(true);
}

void StageTextEditor::appear()
{
    if (m_appeared || !m_proxy->isVisible())
        return;
    const TextContent* content = m_layer ? m_layer->content.textContent() : nullptr;
    if (!content)
        return;
    m_appeared = true;
    m_shownString = content->string;
    m_draft = content->string;
    {
        const QSignalBlocker quiet(m_box);
        m_box->setPlainText(content->string);
        // Typing goes on from the end of the text.
        m_box->moveCursor(QTextCursor::End);
    }
    tryBegin();
}

void StageTextEditor::tryBegin()
{
    if (!m_appeared || m_didBegin)
        return;
    // Opened with a button held (the second press of a double-click), the
    // interaction would be closed by the watchdog after the release.
    if (buttonsDown()) {
        m_beginTimer->start();
        return;
    }
    m_beginTimer->stop();
    // A session rather than a gesture's interaction: the person may do other
    // things while the box is open, and a step made meanwhile ends the typing
    // first instead of being undone with it.
    m_didBegin = true;
    m_context.document().beginSession(tr("Edit Text"), m_context.undoManager(),
                                      [editor = QPointer<StageTextEditor>(this)] {
                                          if (editor)
                                              editor->finish();
                                      });
    // The view takes the focus and hands its keys to the field: focusing
    // the embedded field itself would activate the proxy's hidden window
    // instead of the stage's.
    setFocus(Qt::OtherFocusReason);
}

void StageTextEditor::draftChanged()
{
    m_draft = m_box->toPlainText();
    const TextContent* content = m_layer ? m_layer->content.textContent() : nullptr;
    if (!content || !m_didBegin || m_draft == content->string)
        return;
    TextContent copy = *content;
    copy.string = m_draft;
    m_context.document().setTextContentInteractively(copy, m_layer->id);
}

void StageTextEditor::finish()
{
    m_beginTimer->stop();
    m_appeared = false;
    if (!m_didBegin)
        return;
    m_didBegin = false;
    // Ended by the document (a step made meanwhile), the session is over
    // already and this only leaves the mode.
    m_context.document().endSession();
    m_context.editor().stageView().endEditingText();
}

bool StageTextEditor::isEditingElsewhere(const QWidget& focus) const
{
    // Another window (a dialog, a popup) gives the keys back when it goes;
    // the stage's own panel (a click on a layer, its zoom) keeps the typing.
    if (focus.window() != window())
        return false;
    const QWidget* stage = parentWidget();
    for (const QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const ViewerPanel*>(up)) {
            stage = up;
            break;
        }
    }
    return stage && &focus != stage && !stage->isAncestorOf(&focus);
}

bool StageTextEditor::onBox(const QPoint& point) const
{
    return m_proxy->isVisible() && itemAt(point) != nullptr;
}

bool StageTextEditor::takesPointerAt(const QPointF& point) const
{
    return onBox(point.toPoint());
}

std::unique_ptr<OverlayDrag> StageTextEditor::pressed(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
    return nullptr;
}

bool StageTextEditor::moved(QMouseEvent* event)
{
    // With a button down the move belongs to the press in the box.
    if (event->buttons() == Qt::NoButton && !onBox(event->position().toPoint()))
        return false;
    QGraphicsView::mouseMoveEvent(event);
    return true;
}

void StageTextEditor::released(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
}

void StageTextEditor::doubleClicked(QMouseEvent* event)
{
    QGraphicsView::mouseDoubleClickEvent(event);
}

void StageTextEditor::menuRequested(QContextMenuEvent* event)
{
    QGraphicsView::contextMenuEvent(event);
}

bool StageTextEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Esc, and the keys the field edits with (Ctrl+A, Backspace, …),
        // are the box's before any window shortcut can have them.
        event->ignore();
        QCoreApplication::sendEvent(m_box, event);
        if (event->isAccepted() || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return StageOverlay::event(event);
}

void StageTextEditor::keyPressEvent(QKeyEvent* event)
{
    // The keys the view has are the box's, whether or not the scene has
    // been activated to pass them on.
    QCoreApplication::sendEvent(m_box, event);
}

void StageTextEditor::keyReleaseEvent(QKeyEvent* event)
{
    QCoreApplication::sendEvent(m_box, event);
}

void StageTextEditor::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(viewport()->size())));
}

void StageTextEditor::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    appear();
}

void StageTextEditor::hideEvent(QHideEvent* event)
{
    // Leaving the stage finishes the editing as Esc does; the field's
    // hidden window goes with it, so that it is never taken for a window.
    finish();
    m_proxy->setVisible(false);
    StageOverlay::hideEvent(event);
}
