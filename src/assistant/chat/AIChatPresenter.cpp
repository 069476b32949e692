#include "assistant/chat/AIChatPresenter.h"

#include "assistant/AISession.h"
#include "assistant/chat/AIChatWindow.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/text/FloatText.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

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

    void host(QWidget* view)
    {
        delete chatView;
        chatView = view;
        hostLayout->addWidget(view);
    }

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

struct PresenterState {
    AISettings* settings = nullptr;
    std::optional<AISettingsSheetState::Service> service;
    std::unique_ptr<AISession> session;
    AIAssistantWindow* window = nullptr;
};

PresenterState& presenterState()
{
    static PresenterState state;
    return state;
}

AISettings& presenterSettings()
{
    PresenterState& state = presenterState();
    if (!state.settings)
        state.settings = &AISettings::standard();
    return *state.settings;
}

QString diagnosticNumber(double value)
{
    return shortestFloatText(value);
}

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

QString diagnosticRect(const QRect& rect)
{
    return diagnosticRect(QRectF(rect));
}

void reportWindow(AIAssistantWindow* window)
{
    StageDiagnostics::note([window] {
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

AIChatWindow* makeChatView()
{
    PresenterState& state = presenterState();
    AISettings& settings = presenterSettings();
    return new AIChatWindow(AIChatPresenter::session(), settings,
                            state.service ? *state.service : AISettingsSheetState::Service::client(settings));
}

// The user's settings, where the rest of the program keeps its own.
QSettings windowSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

void saveWindowGeometry(const QWidget& window)
{
    windowSettings().setValue(QString::fromLatin1(AIChatPresenter::windowName), window.saveGeometry());
}

void tearDown()
{
    PresenterState& state = presenterState();
    AIAssistantWindow* window = std::exchange(state.window, nullptr);
    if (!window)
        return;
    window->onClose = nullptr;
    window->tornDown = true;
    if (!window->reportPending)
        window->deleteLater();
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

namespace AIChatPresenter {

void configure(AISettings& settings, AISettingsSheetState::Service service)
{
    PresenterState& state = presenterState();
    state.settings = &settings;
    state.service = std::move(service);
}

AISession& session()
{
    PresenterState& state = presenterState();
    if (!state.session)
        state.session = std::make_unique<AISession>(presenterSettings());
    return *state.session;
}

QWidget* window()
{
    return presenterState().window;
}

void show(ProjectDocument& document, EditorState& editor, UndoManager& undoManager)
{
    PresenterState& state = presenterState();
    session().attach(document, editor, undoManager);
    AIChatWindow* view = makeChatView();

    if (AIAssistantWindow* window = state.window) {
        window->host(view);
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }

    auto* window = new AIAssistantWindow;
    window->host(view);
    window->setMinimumSize(AIChatWindow::minimumWidth, AIChatWindow::minimumHeight);
    window->resize(420, 560);
    const QByteArray saved = windowSettings().value(QString::fromLatin1(windowName)).toByteArray();
    if (!saved.isEmpty())
        window->restoreGeometry(saved);
    centreOnScreen(*window);
    window->show();
    // Again once the frame is known.
    centreOnScreen(*window);
    window->raise();
    window->activateWindow();

    window->onClose = [window] {
        saveWindowGeometry(*window);
        // After the work that closes it, as the user's close would be.
        QTimer::singleShot(0, qApp, [window] {
            session().cancel();
            if (presenterState().window == window)
                tearDown();
        });
    };
    state.window = window;

    if (StageDiagnostics::isEnabled()) {
        window->reportPending = true;
        QTimer::singleShot(1000, qApp, [window] {
            reportWindow(window);
            window->reportPending = false;
            if (window->tornDown)
                window->deleteLater();
        });
    }
}

bool isVisible()
{
    const AIAssistantWindow* window = presenterState().window;
    return window && window->isVisible();
}

void close()
{
    if (AIAssistantWindow* window = presenterState().window)
        window->close();
}

} // namespace AIChatPresenter
