/*
 * Runs the assistant window's life from show() to teardown. show() points the session at the
 * calling document, makes a fresh chat view and either swaps it into the window that exists or
 * goes through build(). A close, by the user or by close(), reaches closeEvent() and then
 * `onClose`, which saves the geometry at once and leaves cancelling the session and tearDown() to
 * the event loop. With diagnostics on, a report runs a second after the window is built, and
 * `reportPending` and `tornDown` between them decide whether tearDown() or the report's timer
 * deletes the window.
 */
#include "assistant/chat/AIChatPresenter.h"

#include "assistant/chat/AIChatWindow.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/text/FloatText.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// The top-level window: a content widget that hosts the chat view.
class AIAssistantWindow : public QWidget {
public:
    AIAssistantWindow()
    {
        setObjectName(QString::fromLatin1(AIChatPresenter::windowName));
        setWindowTitle(QCoreApplication::translate("AIChatPresenter", "AI Assistant"));
        setAttribute(Qt::WA_DeleteOnClose, false);
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
        setPalette(look);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        content = new QWidget(this);
        content->setObjectName(QStringLiteral("content"));
        hostLayout = new QVBoxLayout(content);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(content);
    }

    // Deletes the view shown before; addWidget() makes the new one a child of `content`, so the
    // window owns it from here.
    void host(QWidget* view)
    {
        delete chatView;
        chatView = view;
        hostLayout->addWidget(view);
    }

    // Runs after an accepted close. tearDown() clears it, so a window kept alive for its report no
    // longer calls back into the presenter.
    std::function<void()> onClose;
    QWidget* content = nullptr;
    QVBoxLayout* hostLayout = nullptr;
    QPointer<QWidget> chatView;
    // The diagnostics report scheduled when the window was built has not run.
    bool reportPending = false;
    // Forgotten by the presenter; deleted once no report waits for it.
    bool tornDown = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted() && onClose)
            onClose();
    }
};

namespace {

QString diagnosticNumber(double value)
{
    return shortestFloatText(value);
}

// Rounds outwards by edges, not by size: x 1.5 with width 3 ends at 4.5, so it gives left 1 and
// width 5 - 1 = 4.
QString diagnosticRect(QRectF rect)
{
    // The smallest rectangle of whole numbers that holds it.
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    const double right = std::ceil(rect.right());
    const double bottom = std::ceil(rect.bottom());
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(diagnosticNumber(left), diagnosticNumber(top), diagnosticNumber(right - left),
             diagnosticNumber(bottom - top));
}

// Goes through QRectF because its right edge is left + width, where QRect::right() is one less: 10
// wide at 0 ends at 10, not 9.
QString diagnosticRect(const QRect& rect)
{
    return diagnosticRect(QRectF(rect));
}

void reportWindow(AIAssistantWindow* window)
{
    StageDiagnostics::note([window] {
        // The client area in the frame's own coordinates: a frame at (100, 100) around a client
        // area at (101, 130) gives the origin (1, 30).
        const QRect client(window->geometry().topLeft() - window->frameGeometry().topLeft(), window->size());
        QStringList entries;
        for (QWidget* child : window->content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            entries << QStringLiteral("\"%1 %2\"")
                           .arg(QString::fromLatin1(child->metaObject()->className()),
                                diagnosticRect(child->geometry()));
        const QWidget* hosted = window->chatView;
        const QSize fitting = hosted ? hosted->sizeHint() : QSize();
        return QStringLiteral(
                   "aiwindow: frame=%1 contentLayoutRect=%2 contentView=%3 %4 hostingView=%5 "
                   "fitting=(%6, %7) subviews=[%8]")
            .arg(diagnosticRect(window->frameGeometry()), diagnosticRect(client),
                 QString::fromLatin1(window->content->metaObject()->className()),
                 diagnosticRect(window->content->geometry()), diagnosticRect(hosted ? hosted->geometry() : QRect()),
                 diagnosticNumber(fitting.width()), diagnosticNumber(fitting.height()),
                 entries.join(QStringLiteral(", ")));
    });
}

// The user's settings, where the rest of the program keeps its own.
QSettings windowSettings()
{
    // A QSettings can be neither copied nor moved; this works because the returned temporary is
    // built straight in the caller's place.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

void saveWindowGeometry(const QWidget& window)
{
    windowSettings().setValue(QString::fromLatin1(AIChatPresenter::windowName), window.saveGeometry());
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the frame's corner, not the client area's, so the frame is what gets centred.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

AIChatPresenter::AIChatPresenter(AISettings& settings, std::optional<AISettingsSheetState::Service> service,
                                 QObject* parent)
    : QObject(parent), m_settings(settings),
      m_service(service ? std::move(*service) : AISettingsSheetState::Service::client(settings)), m_session(settings)
{
}

AIChatPresenter::~AIChatPresenter()
{
    // Done here, while `m_session` is still alive, because the view inside the window refers to
    // it.
    m_session.cancel();
    delete m_window.data();
}

QWidget* AIChatPresenter::window() const
{
    return m_window.data();
}

void AIChatPresenter::show(WorkspaceContext& context)
{
    show(context, context.undoManager());
}

AILayerSelection& AIChatPresenter::selectionOf(EditorState& editor)
{
    // A new key yields an empty pointer, filled just below. The entry is erased when the editor is
    // destroyed, so a later editor at the same address gets a selection of its own.
    std::unique_ptr<AIEditorSelection>& made = m_selections[&editor];
    if (!made) {
        made = std::make_unique<AIEditorSelection>(editor);
        connect(&editor, &QObject::destroyed, this, [this, key = &editor] { m_selections.erase(key); });
    }
    return *made;
}

void AIChatPresenter::show(WorkspaceContext& context, UndoManager& history)
{
    m_session.attach(AIWindowTarget::of(context, selectionOf(context.editor()), history));
    auto* view = new AIChatWindow(m_session, m_settings, m_service);
    if (AIAssistantWindow* window = m_window.data()) {
        window->host(view);
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    build(view);
    m_window->show();
    // Again once the frame is known.
    centreOnScreen(*m_window);
    m_window->raise();
    m_window->activateWindow();
}

void AIChatPresenter::build(QWidget* view)
{
    auto* window = new AIAssistantWindow;
    window->host(view);
    window->setMinimumSize(AIChatWindow::minimumWidth, AIChatWindow::minimumHeight);
    window->resize(QMTheme::Metrics::Assistant::chatWidth, QMTheme::Metrics::Assistant::chatHeight);
    const QByteArray saved = windowSettings().value(QString::fromLatin1(windowName)).toByteArray();
    if (!saved.isEmpty())
        window->restoreGeometry(saved);
    // Overrides the restored position, so the saved geometry serves for the size.
    centreOnScreen(*window);
    window->onClose = [this, window] {
        saveWindowGeometry(*window);
        // After the work that closes it, as the user's close would be.
        QTimer::singleShot(0, this, [this, window = QPointer<AIAssistantWindow>(window)] {
            m_session.cancel();
            // By now the window may be gone or another may have taken its place; only the current
            // one is torn down.
            if (window && m_window.data() == window.data())
                tearDown();
        });
    };
    m_window = window;

    if (StageDiagnostics::isEnabled()) {
        window->reportPending = true;
        // The window is the timer's context, so deleting it drops the report.
        QTimer::singleShot(1000, window, [window] {
            reportWindow(window);
            window->reportPending = false;
            if (window->tornDown)
                window->deleteLater();
        });
    }
}

void AIChatPresenter::tearDown()
{
    AIAssistantWindow* window = m_window.data();
    // Forgotten first, so the next show() builds a new window even while this one waits for its
    // report.
    m_window.clear();
    if (!window)
        return;
    window->onClose = nullptr;
    window->tornDown = true;
    if (!window->reportPending)
        window->deleteLater();
}

bool AIChatPresenter::isVisible() const
{
    return m_window && m_window->isVisible();
}

void AIChatPresenter::close()
{
    // Once the close is accepted the window is hidden, but window() keeps returning it until the
    // deferred tearDown() has run.
    if (AIAssistantWindow* window = m_window.data())
        window->close();
}
