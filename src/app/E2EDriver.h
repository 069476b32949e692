#pragma once

// A test-only remote for the running program, off unless the environment
// variable QM_E2E_DRIVER names a local socket path. A test process connects
// and sends one JSON object per line; each gets one JSON line back. The
// driver acts only through what a person can reach: menu bar actions by
// their titles, clicks and double-clicks (at a point of them, if asked) and drags on visible
// widgets, context menus of widgets and of the rows of lists, items of the
// open popup menu, choices in list boxes, the focus given to a field, typing
// and keys into the focused widget, files dropped on a widget, and answers for the next file chooser
// (the desktop dialogs are replaced by those answers while the driver runs,
// so nothing blocks on them). It reports the visible windows, menu items,
// widget texts and the alerts, recovery offers and choosers the program
// showed.
//
// The socket must lie in a folder of its own inside the temporary folder;
// every path a chooser is answered with, and every file dropped, must lie
// inside that same folder.

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QuillmoorApp;
class QWidget;

class E2EDriver : public QObject {
    Q_OBJECT

public:
    static constexpr const char* environmentVariable = "QM_E2E_DRIVER";

    // Starts the driver when the variable is set; none otherwise. A refused
    // or unusable socket path is reported on stderr and leaves it off.
    static std::unique_ptr<E2EDriver> startIfRequested(QuillmoorApp& app);

    ~E2EDriver() override;

    // Whether `path` is an absolute path inside `root` (after resolving
    // "..", symbolic links of the existing part and the root's own links).
    static bool isInside(const QString& root, const QString& path);
    // The folder the driver may act in for a socket at `socketPath`; none
    // when the socket is not in a folder of its own inside `temporaryFolder`.
    static std::optional<QString> rootForSocket(const QString& socketPath, const QString& temporaryFolder);

    // One request, answered; public for the unit tests.
    QJsonObject handle(const QJsonObject& request);

private:
    E2EDriver(QuillmoorApp& app, QString root);
    bool listen(const QString& socketPath);
    void installChoosers();
    void onConnection();
    void onReadable(QLocalSocket* socket);
    void record(const QString& kind, const QString& detail);
    // The next queued answer for a chooser of `kind`; none when the queue is empty.
    std::optional<QString> nextAnswer(const QString& kind);

    QJsonObject windows() const;
    QJsonObject triggerAction(const QJsonObject& request);
    // On a widget's centre, or at its "x" and "y"; twice for "doubleClick".
    QJsonObject click(const QJsonObject& request);
    // The file at "path" (inside the driver's folder) dropped at "x", "y"
    // of a widget, onto it or the ancestor that takes drops.
    QJsonObject drop(const QJsonObject& request);
    QJsonObject contextMenu(const QJsonObject& request);
    QJsonObject chooseInMenu(const QJsonObject& request);
    QJsonObject menuItems(const QJsonObject& request);
    QJsonObject selectItem(const QJsonObject& request);
    QJsonObject typeText(const QJsonObject& request);
    QJsonObject pressKeys(const QJsonObject& request);
    QJsonObject answer(const QJsonObject& request);
    QJsonObject widgetText(const QJsonObject& request);
    // The texts of every visible widget of the window named "name", in order
    // (the lines of a list whose rows share a name).
    QJsonObject widgetTexts(const QJsonObject& request);
    // The keyboard focus to a widget that takes it on a click, at once (a
    // driven click, not coming from the window system, moves no focus).
    QJsonObject focusWidget(const QJsonObject& request);
    QJsonObject drag(const QJsonObject& request);
    // A left-button drag across widgets, posted to the window event by
    // event, a few milliseconds apart, as the window system delivers a
    // pointer's: it takes the road of real input, so a drag and drop that
    // starts inside it runs in the platform's own loop. "points" are
    // widgets of the window, each {"name": …} with "x" and "y" or "item"
    // as for a click; "steps" moves lead to each (8 unless given).
    QJsonObject pointerDrag(const QJsonObject& request);
    QJsonObject widgetSize(const QJsonObject& request);
    // The visible, enabled widget a request names in its window.
    QWidget* requestedWidget(const QJsonObject& request, QString* failure) const;

    QuillmoorApp& m_app;
    QString m_root;
    QLocalServer* m_server = nullptr;
    std::deque<QString> m_answers;
    QJsonArray m_events;
};
