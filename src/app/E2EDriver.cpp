/*
 * Lets a test program drive the running application over a local socket, with one JSON request per
 * line and one JSON reply line for each. A request is resolved to a window, then to a widget or
 * menu item, and becomes the events a person's hand would cause. Clicks, keys and drags run later
 * from the event loop, so success means the input was accepted, not that its effects are there.
 * File choosers take their answers from a queue the client fills beforehand, and alerts and
 * choices are logged for it to read back.
 */
#include "app/E2EDriver.h"

#include "app/QuillmoorApp.h"
#include "workspace/WorkspaceWindowHooks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPointingDevice>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// Every refusal has this shape, with "ok" false and the reason in "error", so a client can test
// "ok" first.
QJsonObject driverFailure(const QString& message)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}};
}

// "ok" is inserted last and would replace a field of that name.
QJsonObject driverSuccess(QJsonObject fields = {})
{
    fields.insert(QStringLiteral("ok"), true);
    return fields;
}

// A menu or button title as a person reads it: mnemonics dropped.
QString plainTitle(QString text)
{
    // A doubled "&&" stands for a real ampersand, so it is parked as a control character while the
    // single marks are removed. "&Save && Close", a tab and "Ctrl+S" come out as "Save & Close".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // Menu texts may carry their shortcut after a tab; a request names only the part before it.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

// The two text editors have no "text" property, so they are asked directly. Labels, buttons and
// line edits answer through "text", combo boxes through "currentText". The test is whether the
// property exists, so an empty label gives an empty string and does not fall through to the window
// title.
QString widgetTextOf(const QWidget* widget)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->toPlainText();
    const QVariant text = widget->property("text");
    if (text.isValid())
        return text.toString();
    const QVariant current = widget->property("currentText");
    if (current.isValid())
        return current.toString();
    return widget->windowTitle();
}

// Open menus are left out because they would otherwise count as windows in the default choice;
// chooseInMenu reaches them as the active popup.
QList<QWidget*> visibleWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow() && !qobject_cast<QMenu*>(widget))
            windows.append(widget);
    }
    return windows;
}

// The window a request names by object name or title; by default the
// active modal dialog, else the active window, else the only visible one.
QWidget* requestedWindow(const QJsonObject& request, QString* failure)
{
    // A given name must match or the request fails; it does not fall back to the active window.
    // Object name, title and class name are all accepted, and the first window that fits any of
    // them wins.
    const QString name = request.value(QStringLiteral("window")).toString();
    const QList<QWidget*> windows = visibleWindows();
    if (!name.isEmpty()) {
        for (QWidget* window : windows) {
            if (window->objectName() == name || window->windowTitle() == name
                || QString::fromLatin1(window->metaObject()->className()) == name)
                return window;
        }
        *failure = QStringLiteral("no visible window named \"%1\"").arg(name);
        return nullptr;
    }
    // A modal dialog blocks input to the windows behind it, so it comes before the active window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // With no active window, as when another application is in front, a single visible window is
    // still unambiguous. With two or more the request has to name one.
    if (windows.size() == 1)
        return windows.front();
    *failure = QStringLiteral("no window named and no active window");
    return nullptr;
}

// Searches by object name when there is one, and by button text only when there is not. A request
// with neither finds nothing. The first visible match in child order is taken, and the window
// itself can match by name.
QWidget* findVisibleWidget(QWidget* window, const QJsonObject& request)
{
    const QString name = request.value(QStringLiteral("name")).toString();
    const QString text = request.value(QStringLiteral("text")).toString();
    // "outer/inner": the widget named inner inside the one named outer (a
    // part that several controls of a window share the name of).
    if (const qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0) {
        // Only the first slash splits, and the rest is resolved by the next call: "a/b/c" finds a,
        // then b inside it, then c inside that. The other fields are copied along, but the text is
        // ignored while a name is set.
        QJsonObject outer = request;
        outer.insert(QStringLiteral("name"), name.left(slash));
        QWidget* scope = findVisibleWidget(window, outer);
        QJsonObject inner = request;
        inner.insert(QStringLiteral("name"), name.mid(slash + 1));
        return scope ? findVisibleWidget(scope, inner) : nullptr;
    }
    if (!name.isEmpty() && window->objectName() == name)
        return window;
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Hidden pages and collapsed panels keep their widgets, often under the same names, so
        // hidden ones are passed over and the search goes on.
        if (!child->isVisible())
            continue;
        if (!name.isEmpty() && child->objectName() == name)
            return child;
        if (name.isEmpty() && !text.isEmpty()) {
            if (const auto* button = qobject_cast<QAbstractButton*>(child);
                button && plainTitle(button->text()) == text)
                return child;
        }
    }
    return nullptr;
}

// A press at the first point, a move with the button held to each later
// one, and the release at the last, in the widget's own coordinates.
void sendMouseTrail(QWidget* widget, const QList<QPointF>& points)
{
    // The events are delivered at once, and a handler may delete the widget. Each send therefore
    // reports whether the widget still exists, and the trail stops when it does not.
    const QPointer<QWidget> guard(widget);
    const auto send = [&](QEvent::Type type, const QPointF& local, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, local, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        // The event may have closed and deleted it.
        return !guard.isNull();
    };
    if (!send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton))
        return;
    // With a single point this loop does nothing, leaving a press and a release at the same place:
    // a plain click. The list must not be empty, since its first point is read before this.
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (!send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton))
            return;
    }
    send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
}

// A point of the widget given as fractions of its width and height
// ("fraction": [x, y]); its centre when the request gives none.
QPointF fractionPoint(const QWidget* widget, const QJsonObject& request)
{
    // On a widget 200 wide and 40 high, [0.25, 0.5] gives the point (50, 20). Values outside 0 to
    // 1 are clamped to the edges, and anything but two entries means the centre.
    const QJsonArray at = request.value(QStringLiteral("fraction")).toArray();
    if (at.size() != 2)
        return QRectF(widget->rect()).center();
    return QPointF(widget->width() * std::clamp(at[0].toDouble(), 0.0, 1.0),
                   widget->height() * std::clamp(at[1].toDouble(), 0.0, 1.0));
}

// The row of a list whose text is `item`, as the widget under the pointer
// and the point there; none when the list has no such row.
std::optional<std::pair<QWidget*, QPointF>> rowOf(QAbstractItemView* view, const QString& item)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return std::nullopt;
    // Looks at the first column of the top-level rows only, by the text they display; the first of
    // several equal rows is used.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Qt::DisplayRole).toString() == item) {
            // The row is scrolled into view before its rectangle is read, because the rectangle
            // depends on the scroll position. It is in the viewport's coordinates, which is why
            // the viewport, not the view, is returned as the widget.
            view->scrollTo(index);
            return std::make_pair(view->viewport(), QRectF(view->visualRect(index)).center());
        }
    }
    return std::nullopt;
}

void sendClick(QWidget* widget, std::optional<QPointF> at = std::nullopt)
{
    // Without a point a button is clicked through its own method, which does not depend on its
    // shape or on what lies at its centre. With a point, real mouse events are sent so that the
    // position counts.
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !at) {
        button->click();
        return;
    }
    sendMouseTrail(widget, {at.value_or(QRectF(widget->rect()).center())});
}

// A double-click as it reaches a widget: press, release, double-click, release.
void sendDoubleClick(QWidget* widget, const QPointF& at)
{
    // Checked before each of the four events, since the first press or release may already close
    // the widget.
    const QPointer<QWidget> guard(widget);
    for (const auto& [type, button, held] :
         {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)},
          std::tuple{QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
        if (guard.isNull())
            return;
        QMouseEvent event(type, at, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// A point given as [x, y]; none for anything else.
std::optional<QPointF> pointOf(const QJsonValue& value)
{
    // Strict, unlike requestedPoint: both entries must be numbers, so ["1", 2] gives none instead
    // of a point at 0.
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
        return std::nullopt;
    return QPointF(pair[0].toDouble(), pair[1].toDouble());
}

// The point a request names in its "x" and "y", when it names one.
std::optional<QPointF> requestedPoint(const QJsonObject& request)
{
    // Both coordinates must be present; one alone counts as no point. A value that is not a number
    // reads as 0.
    if (!request.contains(QStringLiteral("x")) || !request.contains(QStringLiteral("y")))
        return std::nullopt;
    return QPointF(request.value(QStringLiteral("x")).toDouble(), request.value(QStringLiteral("y")).toDouble());
}

// Drops `data` at `at` in the widget as a person's drag would end: on the
// nearest widget, the named one or an ancestor, that takes drops.
void sendDrop(QWidget* widget, QPointF at, QMimeData& data)
{
    // Climbs from the named widget to the first one that accepts drops, carrying the point along.
    // For a child placed at (10, 20) in its parent, (5, 5) becomes (15, 25). The climb ends at the
    // window; if that takes no drops either, nothing is sent.
    while (widget && !widget->acceptDrops()) {
        at = widget->mapToParent(at);
        widget = widget->isWindow() ? nullptr : widget->parentWidget();
    }
    if (!widget)
        return;
    const QPointer<QWidget> guard(widget);
    // Drop targets expect enter, move and drop in this order, and a target that does not accept
    // the enter gets no drop. The widget is checked after each step because a handler may delete
    // it.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!guard || !enter.isAccepted())
        return;
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    if (!guard)
        return;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // A key press such as Escape or Return may close and delete the target, in which case the
    // release has nowhere to go.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (!guard)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

// Gives no driver when the environment variable is unset or empty, when the socket path is
// refused, or when listening fails. The choosers are replaced only after listening has succeeded,
// so in all those cases the application keeps its ordinary dialogs.
std::unique_ptr<E2EDriver> E2EDriver::startIfRequested(QuillmoorApp& app)
{
    const QString socketPath = qEnvironmentVariable(environmentVariable);
    if (socketPath.isEmpty())
        return nullptr;
    // The folder that holds the socket becomes the root: files the client offers as answers or
    // drops must lie inside it.
    const std::optional<QString> root = rootForSocket(socketPath, QDir::tempPath());
    if (!root) {
        std::fprintf(stderr, "quillmoor: %s must be a socket path in a folder of its own inside %s\n",
                     environmentVariable, qPrintable(QDir::tempPath()));
        return nullptr;
    }
    std::unique_ptr<E2EDriver> driver(new E2EDriver(app, *root));
    if (!driver->listen(socketPath))
        return nullptr;
    driver->installChoosers();
    return driver;
}

// Only keeps the application and the root; listening and the replaced hooks are set up by
// startIfRequested, which can still give up in between.
E2EDriver::E2EDriver(QuillmoorApp& app, QString root) : m_app(app), m_root(std::move(root))
{
}

E2EDriver::~E2EDriver() = default;

// Whether the path lies strictly below the root once symbolic links are resolved. The path need
// not exist, since a file to be saved usually does not yet. Relative paths, an empty root and a
// root that does not exist are refused, and the root itself does not count as inside.
bool E2EDriver::isInside(const QString& root, const QString& path)
{
    if (!QDir::isAbsolutePath(path) || root.isEmpty())
        return false;
    // Both sides are compared in canonical form. A temporary folder reached through a link would
    // otherwise never match a resolved path below it.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return false;
    // Resolve the part that exists; the rest is plain names after cleaning.
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Walks up to the nearest existing ancestor and collects the missing names. With root /tmp/run
    // and path /tmp/run/out/a.txt, where out does not exist, it stops at /tmp/run with "out/a.txt"
    // left over, and the two are joined again below.
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
        const QString parent = info.path();
        // The parent of a root is the root itself, so a path on a drive that does not exist would
        // loop forever without this.
        if (parent == existing)
            return false;
        existing = parent;
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (!rest.isEmpty())
        resolved += QLatin1Char('/') + rest;
    // The slash matters: without it /tmp/run2/a.txt would pass as being inside /tmp/run.
    return resolved.startsWith(canonicalRoot + QLatin1Char('/'));
}

// The socket needs a folder of its own below the temporary folder. /tmp/run/driver.sock gives the
// root /tmp/run, while /tmp/driver.sock is refused, because its folder is the temporary folder
// itself and isInside wants something below it. The folder must exist already.
std::optional<QString> E2EDriver::rootForSocket(const QString& socketPath, const QString& temporaryFolder)
{
    if (!QDir::isAbsolutePath(socketPath))
        return std::nullopt;
    const QString folder = QFileInfo(QDir::cleanPath(socketPath)).path();
    if (!QFileInfo(folder).isDir() || !isInside(temporaryFolder, folder))
        return std::nullopt;
    return QFileInfo(folder).canonicalFilePath();
}

bool E2EDriver::listen(const QString& socketPath)
{
    m_server = new QLocalServer(this);
    // Lets only the user who runs the application connect. The option is applied while the socket
    // is created, so it has to be set before listening.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A run that crashed leaves its socket file behind, and listening on the same path would then
    // fail as if the address were in use.
    QLocalServer::removeServer(socketPath);
    if (!m_server->listen(socketPath)) {
        std::fprintf(stderr, "quillmoor: the test driver cannot listen: %s\n", qPrintable(m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &E2EDriver::onConnection);
    return true;
}

// Puts the driver in front of the questions the application asks. The hooks hold a plain pointer
// to the driver, so it has to live for as long as they can be called.
void E2EDriver::installChoosers()
{
    DocumentController& documents = m_app.documents();
    // Starts from the prompter in place, so the questions not replaced here, such as the one about
    // saving changes, keep their dialogs and are answered by clicks.
    DocumentController::Prompter prompter = documents.prompter();
    prompter.askSavePath = [this](const QString&) { return nextAnswer(QStringLiteral("save")); };
    prompter.askOpenPaths = [this] {
        // One queued path answers the whole question, so a single file is opened each time.
        const std::optional<QString> path = nextAnswer(QStringLiteral("open"));
        return path ? QStringList{*path} : QStringList{};
    };
    auto showError = prompter.showError;
    prompter.showError = [this, showError](const QString& message, const QString& details) {
        // Recorded before the alert is shown, because showing it returns only once it is
        // dismissed. The client can thus read the message while the alert is still up.
        record(QStringLiteral("error"), message + QLatin1Char('\n') + details);
        if (showError)
            showError(message, details);
    };
    documents.setPrompter(std::move(prompter));

    RecoveryPresenter::Hooks recovery = m_app.delegate().recoveryHooks();
    // The earlier hook is kept and still asks, so the client can operate the real dialog. Without
    // one, the answer is to decide later.
    auto ask = recovery.ask;
    recovery.ask = [this, ask](const QString& message, const QString& informative) {
        record(QStringLiteral("recovery"), message);
        return ask ? ask(message, informative) : RecoveryPresenter::Response::decideLater;
    };
    m_app.delegate().setRecoveryHooks(std::move(recovery));

    KeptRecordingsPresenter::Hooks kept = m_app.delegate().keptRecordingHooks();
    // The same pattern as for recovery; with no earlier hook the question is answered with close.
    auto askKept = kept.ask;
    kept.ask = [this, askKept](const QString& message, const QString& informative, bool offerAdding) {
        record(QStringLiteral("keptRecording"), message + QLatin1Char('\n') + informative);
        return askKept ? askKept(message, informative, offerAdding) : KeptRecordingsPresenter::Response::close;
    };
    auto reveal = kept.reveal;
    kept.reveal = [this, reveal](const QString& path) {
        record(QStringLiteral("reveal"), path);
        if (reveal)
            reveal(path);
    };
    m_app.delegate().setKeptRecordingHooks(std::move(kept));

    // These hooks are a reference and are changed in place, so there is nothing to hand back as
    // with the ones above.
    WorkspaceWindowHooks& hooks = m_app.windowHooks();
    hooks.chooseExportDestination = [this](QWidget*, const ExportSheet::SaveRequest&) {
        return nextAnswer(QStringLiteral("export"));
    };
    hooks.chooseMediaFiles = [this](QWidget*, const QString&) {
        const std::optional<QString> path = nextAnswer(QStringLiteral("media"));
        return path ? QList<QUrl>{QUrl::fromLocalFile(*path)} : QList<QUrl>{};
    };
    // Both folder questions log the same kind, "folder", so the event list does not tell them
    // apart.
    hooks.chooseFolder = [this](QWidget*, const QString&) { return nextAnswer(QStringLiteral("folder")); };
    hooks.choosePackagedMediaFolder = [this](QWidget*, const ProjectDocument::FolderRequest&) {
        return nextAnswer(QStringLiteral("folder"));
    };
}

// Entries stay in the order they happened. The "events" command returns the whole list without
// emptying it, so a client looks for what was added since its last reading.
void E2EDriver::record(const QString& kind, const QString& detail)
{
    m_events.append(QJsonObject{{QStringLiteral("kind"), kind}, {QStringLiteral("detail"), detail}});
}

// All choosers share one queue, and the kind is used only for the log. Paths must therefore be
// queued in the order the application will ask for them.
std::optional<QString> E2EDriver::nextAnswer(const QString& kind)
{
    // The path was checked when it was queued, but links and folders may have changed since, so it
    // is checked again. An empty queue or a refused path counts as a cancelled chooser, and the
    // remaining answers are dropped so that they do not reach a later question they were not meant
    // for.
    if (m_answers.empty() || !isInside(m_root, m_answers.front())) {
        m_answers.clear();
        record(QStringLiteral("chooser"), kind + QStringLiteral(": cancelled"));
        return std::nullopt;
    }
    QString path = m_answers.front();
    m_answers.pop_front();
    record(QStringLiteral("chooser"), kind + QStringLiteral(": ") + path);
    return path;
}

void E2EDriver::onConnection()
{
    // Takes every connection that is waiting. Each socket deletes itself when its client
    // disconnects.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void E2EDriver::onReadable(QLocalSocket* socket)
{
    // Data arrives in arbitrary pieces: half a line stays buffered until the rest comes, and
    // several lines are answered in turn. Requests sent together are all handled before the input
    // they queued runs, so a client should wait for an effect before it sends a request that
    // depends on it.
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // Text that cannot be parsed gives an empty document, which is no object, so it ends in
        // the same failure as an array.
        const QJsonObject reply =
            document.isObject() ? handle(document.object()) : driverFailure(QStringLiteral("not a JSON object"));
        // Compact JSON contains no line breaks, so the newline marks the end of the reply.
        socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
    }
}

// Picks the method by "cmd". A request without one reads as an empty command and is answered as
// unknown.
QJsonObject E2EDriver::handle(const QJsonObject& request)
{
    const QString command = request.value(QStringLiteral("cmd")).toString();
    if (command == QLatin1String("windows"))
        return windows();
    if (command == QLatin1String("action"))
        return triggerAction(request);
    // Both go to one method, which reads the command again to tell a double click.
    if (command == QLatin1String("click") || command == QLatin1String("doubleClick"))
        return click(request);
    if (command == QLatin1String("drop"))
        return drop(request);
    if (command == QLatin1String("contextMenu"))
        return contextMenu(request);
    if (command == QLatin1String("menu"))
        return chooseInMenu(request);
    if (command == QLatin1String("items"))
        return menuItems(request);
    if (command == QLatin1String("select"))
        return selectItem(request);
    if (command == QLatin1String("type"))
        return typeText(request);
    if (command == QLatin1String("key"))
        return pressKeys(request);
    if (command == QLatin1String("answer"))
        return answer(request);
    if (command == QLatin1String("text"))
        return widgetText(request);
    if (command == QLatin1String("texts"))
        return widgetTexts(request);
    if (command == QLatin1String("focus"))
        return focusWidget(request);
    if (command == QLatin1String("drag"))
        return drag(request);
    if (command == QLatin1String("pointer"))
        return pointerDrag(request);
    if (command == QLatin1String("size"))
        return widgetSize(request);
    if (command == QLatin1String("events"))
        return driverSuccess({{QStringLiteral("events"), m_events}});
    return driverFailure(QStringLiteral("unknown command \"%1\"").arg(command));
}

// Describes what is on screen, so a client can see which dialog is up and which buttons it offers.
// Button titles are in the plain form that a search by text expects.
QJsonObject E2EDriver::windows() const
{
    QJsonArray list;
    const QWidget* active = QApplication::activeWindow();
    for (QWidget* window : visibleWindows()) {
        QJsonArray buttons;
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty())
                buttons.append(plainTitle(button->text()));
        }
        QJsonObject entry{{QStringLiteral("class"), QString::fromLatin1(window->metaObject()->className())},
                          {QStringLiteral("name"), window->objectName()},
                          {QStringLiteral("title"), window->windowTitle()},
                          {QStringLiteral("modal"), window->isModal()},
                          {QStringLiteral("active"), window == active},
                          {QStringLiteral("buttons"), buttons}};
        // Message boxes have a "text" property with their message; windows without one get no such
        // field.
        const QVariant text = window->property("text");
        if (text.isValid())
            entry.insert(QStringLiteral("text"), text.toString());
        list.append(entry);
    }
    return driverSuccess({{QStringLiteral("windows"), list}});
}

// Follows a path of titles from the window's menu bar, without opening the menus on screen.
// ["File", "Export"] finds File among the bar's entries and then Export among the entries of its
// menu.
QJsonObject E2EDriver::triggerAction(const QJsonObject& request)
{
    QString failure;
    QWidget* window = requestedWindow(request, &failure);
    if (!window)
        return driverFailure(failure);
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar)
        return driverFailure(QStringLiteral("the window has no menu bar"));
    const QJsonArray path = request.value(QStringLiteral("path")).toArray();
    // An empty path would leave no action found, and the checks after the loop use it.
    if (path.isEmpty())
        return driverFailure(QStringLiteral("no menu path"));
    window->activateWindow();
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (qsizetype level = 0; level < path.size(); ++level) {
        const QString title = path.at(level).toString();
        found = nullptr;
        for (QAction* action : actions) {
            if (!action->isSeparator() && plainTitle(action->text()) == title) {
                found = action;
                break;
            }
        }
        if (!found)
            return driverFailure(QStringLiteral("no menu item \"%1\"").arg(title));
        if (level + 1 < path.size()) {
            QMenu* menu = found->menu();
            if (!menu)
                return driverFailure(QStringLiteral("\"%1\" is not a menu").arg(title));
            // As when a person opens it: the menu brings its items up to date.
            Q_EMIT menu->aboutToShow();
            // Read only after the signal, since its handlers may have added, removed or renamed
            // entries.
            actions = menu->actions();
        }
    }
    // Checked after the menus were updated, as that is often when items are enabled or disabled.
    if (!found->isEnabled() || !found->isVisible())
        return driverFailure(QStringLiteral("\"%1\" is disabled").arg(found->text()));
    // Run from the event loop, so a dialog it opens does not hold the reply.
    QTimer::singleShot(0, found, [action = QPointer<QAction>(found)] {
        if (action)
            action->trigger();
    });
    return driverSuccess();
}

// The ways to give a point override one another: "fraction" beats "x" and "y", "at" beats both,
// and a row named by "item" beats them all. With none, a button is clicked as a whole and another
// widget at its centre.
QJsonObject E2EDriver::click(const QJsonObject& request)
{
    QString failure;
    QWidget* widget = requestedWidget(request, &failure);
    if (!widget)
        return driverFailure(failure);
    // The point is given as "at": [x, y], as "x" and "y", or as fractions of
    // the widget's width and height in "fraction": [x, y].
    std::optional<QPointF> at = requestedPoint(request);
    if (request.contains(QStringLiteral("fraction")))
        at = fractionPoint(widget, request);
    if (request.contains(QStringLiteral("at"))) {
        at = pointOf(request.value(QStringLiteral("at")));
        if (!at)
            return driverFailure(QStringLiteral("\"at\" is no point [x, y]"));
    }
    // A row of a list by its text, at its middle or at "x" across it.
    const QString item = request.value(QStringLiteral("item")).toString();
    if (!item.isEmpty()) {
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        const auto row = view ? rowOf(view, item) : std::nullopt;
        if (!row)
            return driverFailure(QStringLiteral("no row \"%1\"").arg(item));
        // From here the target is the list's viewport, whose coordinates the row's point is in.
        // With a row centred at (80, 30) and "x" 12, the click lands at (12, 30), for example on a
        // check box at the row's start.
        widget = row->first;
        QPointF point = row->second;
        if (request.contains(QStringLiteral("x")))
            point.setX(request.value(QStringLiteral("x")).toDouble());
        at = point;
    }
    const bool twice = request.value(QStringLiteral("cmd")).toString() == QLatin1String("doubleClick");
    // The widget may be gone by the time this runs, hence the guarded pointer. Waiting for the
    // event loop also lets the reply leave first, even when the click opens a dialog that runs its
    // own loop.
    QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget), at, twice] {
        if (target && twice)
            sendDoubleClick(target, at.value_or(QRectF(target->rect()).center()));
        else if (target)
            sendClick(target, at);
    });
    return driverSuccess();
}

QJsonObject E2EDriver::drop(const QJsonObject& request)
{
    QString failure;
    QWidget* window = requestedWindow(request, &failure);
    if (!window)
        return driverFailure(failure);
    QWidget* widget = findVisibleWidget(window, request);
    // A drop has no default place: "x" and "y" are required, in the named widget's coordinates.
    const std::optional<QPointF> at = requestedPoint(request);
    if (!widget || !at)
        return driverFailure(QStringLiteral("no visible widget and point like that"));
    const QString path = request.value(QStringLiteral("path")).toString();
    // Refused here, before anything is queued, so the client learns of it in the reply.
    if (!isInside(m_root, path))
        return driverFailure(QStringLiteral("\"%1\" is not inside the driver's folder").arg(path));
    QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget), at = *at, path] {
        if (!target)
            return;
        // Built inside the callback because the drop events only point to it. They are all
        // delivered before it goes out of scope.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        sendDrop(target, at, data);
    });
    return driverSuccess();
}

QJsonObject E2EDriver::contextMenu(const QJsonObject& request)
{
    QString failure;
    QWidget* window = requestedWindow(request, &failure);
    if (!window)
        return driverFailure(failure);
    QWidget* widget = findVisibleWidget(window, request);
    if (!widget)
        return driverFailure(QStringLiteral("no visible widget like that"));
    QWidget* target = widget;
    // The centre unless "fraction" says otherwise; a row named by "item" replaces both the widget
    // and the point.
    QPointF at = fractionPoint(widget, request);
    const QString item = request.value(QStringLiteral("item")).toString();
    if (!item.isEmpty()) {
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        const auto row = view ? rowOf(view, item) : std::nullopt;
        if (!row)
            return driverFailure(QStringLiteral("no row \"%1\"").arg(item));
        target = row->first;
        at = row->second;
    }
    // As a right click's: the widget under the pointer gets the request.
    QTimer::singleShot(0, target, [guard = QPointer<QWidget>(target), at] {
        if (!guard)
            return;
        QContextMenuEvent event(QContextMenuEvent::Mouse, at.toPoint(), guard->mapToGlobal(at.toPoint()));
        QApplication::sendEvent(guard, &event);
    });
    return driverSuccess();
}

// Works on the popup that is open now, usually after "contextMenu", while triggerAction goes
// through a menu bar. The path starts with the popup's own entries and goes down through submenus.
QJsonObject E2EDriver::chooseInMenu(const QJsonObject& request)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return driverFailure(QStringLiteral("no menu is open"));
    const QJsonArray path = request.value(QStringLiteral("path")).toArray();
    if (path.isEmpty())
        return driverFailure(QStringLiteral("no menu path"));
    QMenu* in = menu;
    QAction* found = nullptr;
    for (qsizetype level = 0; level < path.size(); ++level) {
        const QString title = path.at(level).toString();
        found = nullptr;
        for (QAction* action : in->actions()) {
            if (!action->isSeparator() && action->isVisible() && plainTitle(action->text()) == title) {
                found = action;
                break;
            }
        }
        if (!found)
            return driverFailure(QStringLiteral("no menu item \"%1\"").arg(title));
        if (level + 1 < path.size()) {
            in = found->menu();
            if (!in)
                return driverFailure(QStringLiteral("\"%1\" is not a menu").arg(title));
        }
    }
    if (!found->isEnabled())
        return driverFailure(QStringLiteral("\"%1\" is disabled").arg(found->text()));
    // As a choice does: the menu closes, then the item runs.
    QTimer::singleShot(0, menu, [menu = QPointer<QMenu>(menu), action = QPointer<QAction>(found)] {
        if (menu)
            menu->close();
        if (action)
            action->trigger();
    });
    return driverSuccess();
}

// Sends the whole trail to one widget in its own coordinates, even where the points leave it, as
// with a pointer held down. For a drag that has to find its targets on the way, there is
// pointerDrag.
QJsonObject E2EDriver::drag(const QJsonObject& request)
{
    QString failure;
    QWidget* widget = requestedWidget(request, &failure);
    if (!widget)
        return driverFailure(failure);
    QList<QPointF> points;
    // One malformed point refuses the whole drag, so no half of it is ever carried out.
    for (const QJsonValue& value : request.value(QStringLiteral("points")).toArray()) {
        const std::optional<QPointF> point = pointOf(value);
        if (!point)
            return driverFailure(QStringLiteral("a drag's points are [x, y] pairs"));
        points.append(*point);
    }
    if (points.size() < 2)
        return driverFailure(QStringLiteral("a drag needs two points or more"));
    QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget), points] {
        if (target)
            sendMouseTrail(target, points);
    });
    return driverSuccess();
}

// Sends the pointer through the platform window, not to a widget, so Qt itself finds the widget
// under each point. Each point names its own widget, which lets a drag start in one panel and end
// in another.
QJsonObject E2EDriver::pointerDrag(const QJsonObject& request)
{
    QString failure;
    QWidget* window = requestedWindow(request, &failure);
    if (!window)
        return driverFailure(failure);
    // A window has a handle only once its native window has been created.
    QWindow* handle = window->windowHandle();
    if (!handle)
        return driverFailure(QStringLiteral("the window has no window of the platform"));
    // Every point in the window's coordinates, found now.
    QList<QPointF> stops;
    for (const QJsonValue& value : request.value(QStringLiteral("points")).toArray()) {
        const QJsonObject point = value.toObject();
        QWidget* widget = findVisibleWidget(window, point);
        if (!widget)
            return driverFailure(
                QStringLiteral("no visible widget \"%1\"").arg(point.value(QStringLiteral("name")).toString()));
        // A point is "x" and "y" in its widget, or a row by "item", which wins when both are
        // given.
        std::optional<QPointF> at = requestedPoint(point);
        if (const QString item = point.value(QStringLiteral("item")).toString(); !item.isEmpty()) {
            auto* view = qobject_cast<QAbstractItemView*>(widget);
            const auto row = view ? rowOf(view, item) : std::nullopt;
            if (!row)
                return driverFailure(QStringLiteral("no row \"%1\"").arg(item));
            widget = row->first;
            at = row->second;
        }
        if (!at)
            return driverFailure(QStringLiteral("a point names \"x\" and \"y\" or an \"item\""));
        // Widgets differ from stop to stop, so all points are brought into the window's
        // coordinates, the ones its handle expects.
        stops.append(widget->mapTo(window, *at));
    }
    if (stops.size() < 2)
        return driverFailure(QStringLiteral("a drag needs two points or more"));
    // Moves per stretch between two stops: 8 when not given, and at least 1, which also keeps the
    // division below from dividing by zero.
    const int steps = std::max(1, request.value(QStringLiteral("steps")).toInt(8));

    struct Step {
        QEvent::Type type;
        QPointF at;
        Qt::MouseButton button;
        Qt::MouseButtons held;
    };
    // Shared with the timer's callback, which reads it long after this method has returned.
    auto trail = std::make_shared<std::vector<Step>>();
    trail->push_back({QEvent::MouseButtonPress, stops.front(), Qt::LeftButton, Qt::LeftButton});
    for (qsizetype i = 1; i < stops.size(); ++i) {
        for (int step = 1; step <= steps; ++step) {
            // From (0, 0) to (80, 40) in 8 steps, the moves go to (10, 5), (20, 10) and so on up
            // to (80, 40). The conversion to double is needed, as 1 / 8 in whole numbers is 0.
            const QPointF at = stops[i - 1] + (stops[i] - stops[i - 1]) * (double(step) / steps);
            trail->push_back({QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton});
        }
    }
    trail->push_back({QEvent::MouseButtonRelease, stops.back(), Qt::LeftButton, Qt::NoButton});
    // Apart, so that the platform's drag hears back from the window under
    // the pointer between two moves, as it does from a hand.
    auto* ticks = new QTimer(handle);
    ticks->setInterval(20);
    connect(ticks, &QTimer::timeout, ticks, [ticks, trail, handle, next = size_t(0)]() mutable {
        // Runs one tick after the last event. Two stops with 8 steps make 10 events, so the drag
        // takes about 200 ms, and the reply has long been sent by then.
        if (next == trail->size()) {
            ticks->deleteLater();
            return;
        }
        const Step& step = (*trail)[next++];
        // Posted events belong to the event queue, which deletes them after delivery, so they are
        // made on the heap.
        QCoreApplication::postEvent(
            handle, new QMouseEvent(step.type, step.at, step.at, handle->mapToGlobal(step.at), step.button, step.held,
                                    Qt::NoModifier, QPointingDevice::primaryPointingDevice()));
    });
    ticks->start();
    return driverSuccess();
}

// The size is in the same units as the points other requests give, so a client can work out
// positions from it.
QJsonObject E2EDriver::widgetSize(const QJsonObject& request)
{
    QString failure;
    QWidget* widget = requestedWidget(request, &failure);
    if (!widget)
        return driverFailure(failure);
    return driverSuccess({{QStringLiteral("width"), widget->width()}, {QStringLiteral("height"), widget->height()}});
}

// For requests that act on a widget: it must be visible and enabled, as it would have to be for a
// person. On null, the reason is in `failure`. Requests that only read use findVisibleWidget
// directly and accept disabled widgets.
QWidget* E2EDriver::requestedWidget(const QJsonObject& request, QString* failure) const
{
    QWidget* window = requestedWindow(request, failure);
    if (!window)
        return nullptr;
    QWidget* widget = findVisibleWidget(window, request);
    if (!widget) {
        *failure =
            QStringLiteral("no visible widget like %1 in \"%2\"")
                .arg(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)), window->windowTitle());
        return nullptr;
    }
    if (!widget->isEnabled()) {
        *failure = QStringLiteral("the widget is disabled");
        return nullptr;
    }
    return widget;
}

QJsonObject E2EDriver::typeText(const QJsonObject& request)
{
    // Into the named window's focused widget (a popup's, say), else the application's.
    QWidget* focus = QApplication::focusWidget();
    if (request.contains(QStringLiteral("window"))) {
        QString failure;
        QWidget* window = requestedWindow(request, &failure);
        if (!window)
            return driverFailure(failure);
        // A window remembers its focused widget even while it is not the active one. If it has
        // none, the application's focused widget stays the target.
        if (window->focusWidget())
            focus = window->focusWidget();
    }
    if (!focus)
        return driverFailure(QStringLiteral("nothing has the keyboard focus"));
    const QString text = request.value(QStringLiteral("text")).toString();
    QTimer::singleShot(0, focus, [target = QPointer<QWidget>(focus), text] {
        // One press and release per character, so completion and validation run as they do while
        // typing. The typing stops if a character closes the widget.
        for (const QChar character : text) {
            if (!target)
                return;
            sendKey(target, character.unicode(), Qt::NoModifier, QString(character));
        }
    });
    return driverSuccess();
}

QJsonObject E2EDriver::pressKeys(const QJsonObject& request)
{
    // Into the named window's focused widget, else the application's.
    QWidget* target = nullptr;
    if (request.contains(QStringLiteral("window"))) {
        QString failure;
        QWidget* window = requestedWindow(request, &failure);
        if (!window)
            return driverFailure(failure);
        window->activateWindow();
        // Falls back to the window itself, so that Escape, for instance, reaches a dialog in which
        // nothing has the focus.
        target = window->focusWidget() ? window->focusWidget() : window;
    } else {
        target = QApplication::focusWidget();
    }
    if (!target) {
        QString failure;
        // With no focus anywhere and no window named, the default window gets the keys.
        target = requestedWindow(request, &failure);
        if (!target)
            return driverFailure(failure);
    }
    // Portable text uses the same key names in every language. "Ctrl+A, Del" is two combinations,
    // each sent below as its own press and release.
    const QKeySequence sequence =
        QKeySequence::fromString(request.value(QStringLiteral("keys")).toString(), QKeySequence::PortableText);
    if (sequence.isEmpty())
        return driverFailure(QStringLiteral("no keys"));
    QTimer::singleShot(0, target, [guard = QPointer<QWidget>(target), sequence] {
        for (int index = 0; index < sequence.count(); ++index) {
            if (!guard)
                return;
            const QKeyCombination combination = sequence[index];
            // The events carry no text, so a text field takes them as commands such as Return or
            // Backspace; characters are entered with "type".
            sendKey(guard, combination.key(), combination.keyboardModifiers(), QString());
        }
    });
    return driverSuccess();
}

// Queues a path for a chooser that will open later, so it has to be sent before the action that
// opens the chooser. The file itself need not exist, which is what a save needs.
QJsonObject E2EDriver::answer(const QJsonObject& request)
{
    const QString path = request.value(QStringLiteral("path")).toString();
    if (!isInside(m_root, path))
        return driverFailure(QStringLiteral("\"%1\" is not inside the driver's folder").arg(path));
    m_answers.push_back(QDir::cleanPath(path));
    return driverSuccess();
}

QJsonObject E2EDriver::widgetText(const QJsonObject& request)
{
    QString failure;
    QWidget* window = requestedWindow(request, &failure);
    if (!window)
        return driverFailure(failure);
    QWidget* widget = findVisibleWidget(window, request);
    if (!widget)
        return driverFailure(QStringLiteral("no visible widget like that"));
    // A disabled widget can be read too, and its state is reported so that a test can check for
    // it.
    return driverSuccess(
        {{QStringLiteral("text"), widgetTextOf(widget)}, {QStringLiteral("enabled"), widget->isEnabled()}});
}

QJsonObject E2EDriver::widgetTexts(const QJsonObject& request)
{
    QString failure;
    QWidget* window = requestedWindow(request, &failure);
    if (!window)
        return driverFailure(failure);
    const QString name = request.value(QStringLiteral("name")).toString();
    QJsonArray texts;
    // Collects all visible children of that name, such as the labels of repeated rows, where
    // widgetText gives only the first. Without a name it takes every visible child. The
    // "outer/inner" form is not split here.
    for (const QWidget* child : window->findChildren<QWidget*>(name)) {
        if (child->isVisible())
            texts.append(widgetTextOf(child));
    }
    return driverSuccess({{QStringLiteral("texts"), texts}});
}

QJsonObject E2EDriver::focusWidget(const QJsonObject& request)
{
    QString failure;
    QWidget* widget = requestedWidget(request, &failure);
    if (!widget)
        return driverFailure(failure);
    // Only widgets that take focus by a click qualify. A strong focus policy includes that bit;
    // one that allows only the Tab key does not and is refused.
    if (!(widget->focusPolicy() & Qt::ClickFocus))
        return driverFailure(QStringLiteral("the widget takes no focus"));
    // The window is activated as well, because a widget has the keyboard only while its window is
    // the active one.
    widget->window()->activateWindow();
    widget->setFocus(Qt::MouseFocusReason);
    return driverSuccess();
}

QJsonObject E2EDriver::selectItem(const QJsonObject& request)
{
    QString failure;
    QWidget* window = requestedWindow(request, &failure);
    if (!window)
        return driverFailure(failure);
    // The cast also accepts null, so a widget that was not found and one that is not a combo box
    // end in the same failure.
    auto* combo = qobject_cast<QComboBox*>(findVisibleWidget(window, request));
    if (!combo || !combo->isEnabled())
        return driverFailure(QStringLiteral("no enabled list box like that"));
    // Looked up before the reply, so an unknown item is reported at once; the text must match the
    // item's exactly.
    const int index = combo->findText(request.value(QStringLiteral("item")).toString());
    if (index < 0)
        return driverFailure(QStringLiteral("the list has no such item"));
    // As a person's choice: the list reports the item as chosen.
    QTimer::singleShot(0, combo, [combo = QPointer<QComboBox>(combo), index] {
        if (!combo)
            return;
        // Setting the index from code reports only a change of the current item. The signals for a
        // choice by the user are sent by hand, also when the item was already the current one.
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        Q_EMIT combo->textActivated(combo->itemText(index));
    });
    return driverSuccess();
}

// Lists the entries at the end of a menu path without triggering anything; an empty path lists the
// menu bar's own menus.
QJsonObject E2EDriver::menuItems(const QJsonObject& request)
{
    QString failure;
    QWidget* window = requestedWindow(request, &failure);
    if (!window)
        return driverFailure(failure);
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar)
        return driverFailure(QStringLiteral("the window has no menu bar"));
    QList<QAction*> actions = bar->actions();
    for (const QJsonValue& title : request.value(QStringLiteral("path")).toArray()) {
        QMenu* menu = nullptr;
        for (QAction* action : actions) {
            if (action->menu() && plainTitle(action->text()) == title.toString())
                menu = action->menu();
        }
        if (!menu)
            return driverFailure(QStringLiteral("no menu \"%1\"").arg(title.toString()));
        // Handlers of this signal may rebuild the menu, so its entries are read afterwards. The
        // enabled states listed below are then the ones a person would see on opening it.
        Q_EMIT menu->aboutToShow();
        actions = menu->actions();
    }
    QJsonArray items;
    for (const QAction* action : actions) {
        // Separators and hidden entries are left out, so the list holds what can be read in the
        // open menu.
        if (!action->isSeparator() && action->isVisible())
            items.append(QJsonObject{{QStringLiteral("title"), plainTitle(action->text())},
                                     {QStringLiteral("enabled"), action->isEnabled()}});
    }
    return driverSuccess({{QStringLiteral("items"), items}});
}
