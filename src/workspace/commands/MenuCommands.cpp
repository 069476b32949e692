#include "workspace/commands/MenuCommands.h"

#include "platform/undo/UndoManager.h"
#include "render/StageScene.h"
#include "ui/controls/PlainText.h"
#include "ui/WorkspaceContext.h"
#include "workspace/commands/ApplicationMenuTarget.h"
#include "workspace/commands/WindowCommands.h"
#include "workspace/help/MenuAboutPanel.h"
#include "workspace/WorkspaceWindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

using Slot = WorkspaceActions::Slot;

QSettings menuUserDefaults()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// A stored switch, on when nothing (or something that is no switch) is
// stored. The INI file gives a stored switch back as its text.
bool readMenuSettingFlag(const QString& key)
{
    const QVariant stored = menuUserDefaults().value(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() == QMetaType::QString)
        return stored.toString() != QLatin1String("false");
    return true;
}

QString menuTitle(const char* title)
{
    return QCoreApplication::translate("MenuCommands", title);
}

QKeySequence chord(QKeyCombination combination)
{
    return QKeySequence(combination);
}

constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr Qt::KeyboardModifiers ctrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

QKeySequence keys(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return chord(QKeyCombination(modifiers, key));
}

QKeySequence bare(Qt::Key key)
{
    return chord(QKeyCombination(Qt::NoModifier, key));
}

// The keys the menus bind without Control or Alt; a focused text field
// keeps them.
bool isBareMenuKey(int key)
{
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_B:
    case Qt::Key_N:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

} // namespace

MenuCommands& MenuCommands::shared()
{
    static MenuCommands* commands = new MenuCommands;
    return *commands;
}

MenuCommands::MenuCommands() : QObject(qApp)
{
    addApplicationActions();

    // Edit.
    addWindowCommand(Slot::cut, QT_TRANSLATE_NOOP("MenuCommands", "Cut"), {keys(ctrl, Qt::Key_X)});
    addWindowCommand(Slot::copy, QT_TRANSLATE_NOOP("MenuCommands", "Copy"), {keys(ctrl, Qt::Key_C)});
    addWindowCommand(Slot::paste, QT_TRANSLATE_NOOP("MenuCommands", "Paste"), {keys(ctrl, Qt::Key_V)});
    addWindowCommand(Slot::pasteTextPlain, QT_TRANSLATE_NOOP("MenuCommands", "Paste as Plain Text"),
                     {keys(ctrlShift, Qt::Key_V)});
    addWindowCommand(Slot::pasteTextKeepingLayout, QT_TRANSLATE_NOOP("MenuCommands", "Paste Keeping Line Breaks"),
                     {keys(ctrlAlt, Qt::Key_V)});
    addWindowCommand(Slot::duplicateSelection, QT_TRANSLATE_NOOP("MenuCommands", "Duplicate"),
                     {keys(ctrl, Qt::Key_D)});
    // Keyboards label the backspace key Delete, and the forward delete key too.
    addWindowCommand(Slot::deleteSelection, QT_TRANSLATE_NOOP("MenuCommands", "Delete"),
                     {bare(Qt::Key_Backspace), bare(Qt::Key_Delete)});
    addWindowCommand(Slot::selectAllLayers, QT_TRANSLATE_NOOP("MenuCommands", "Select All Layers"),
                     {keys(ctrl, Qt::Key_A)});

    // File.
    addWindowCommand(Slot::newComposition, QT_TRANSLATE_NOOP("MenuCommands", "New Composition..."),
                     {keys(ctrlShift, Qt::Key_N)});
    addWindowCommand(Slot::showCameraRecord, QT_TRANSLATE_NOOP("MenuCommands", "Camera…"));
    addWindowCommand(Slot::showScreenRecord, QT_TRANSLATE_NOOP("MenuCommands", "Screen…"));
    addWindowCommand(Slot::captureScreenSnapshot, QT_TRANSLATE_NOOP("MenuCommands", "Screen Snapshot"));
    addWindowCommand(Slot::showExport, QT_TRANSLATE_NOOP("MenuCommands", "Export..."), {keys(ctrl, Qt::Key_E)});
    addWindowCommand(Slot::packageProject, QT_TRANSLATE_NOOP("MenuCommands", "Package Project…"));
    // Control-Shift-/ is "Quillmoor Help" (Control-?) on common layouts.
    addWindowCommand(Slot::showAIAssistant, QT_TRANSLATE_NOOP("MenuCommands", "AI Assistant…"),
                     {keys(ctrlShift, Qt::Key_A)});

    // Layer. Control-Alt-T opens a terminal on most desktops.
    addWindowCommand(Slot::importFootage, QT_TRANSLATE_NOOP("MenuCommands", "Import Footage…"));
    addWindowCommand(Slot::addTextLayer, QT_TRANSLATE_NOOP("MenuCommands", "New Text Layer"),
                     {keys(ctrlShift, Qt::Key_T)});
    addWindowCommand(Slot::addSolidLayer, QT_TRANSLATE_NOOP("MenuCommands", "New Solid Layer"),
                     {keys(ctrlAlt, Qt::Key_Y)});
    addWindowCommand(Slot::addAdjustmentLayer, QT_TRANSLATE_NOOP("MenuCommands", "New Adjustment Layer"),
                     {keys(ctrlAltShift, Qt::Key_Y)});
    addWindowCommand(Slot::splitAtPlayhead, QT_TRANSLATE_NOOP("MenuCommands", "Split at Playhead"),
                     {keys(ctrlShift, Qt::Key_D)});
    addWindowCommand(Slot::cropSelection, QT_TRANSLATE_NOOP("MenuCommands", "Crop on Stage"),
                     {keys(ctrlShift, Qt::Key_C)});
    addWindowCommand(Slot::resetTransform, QT_TRANSLATE_NOOP("MenuCommands", "Reset Transform"),
                     {keys(ctrlShift, Qt::Key_R)});
    addWindowCommand(Slot::addMaskRectangle, QT_TRANSLATE_NOOP("MenuCommands", "Rectangle"),
                     {keys(ctrlAlt, Qt::Key_R)});
    addWindowCommand(Slot::addMaskEllipse, QT_TRANSLATE_NOOP("MenuCommands", "Ellipse"), {keys(ctrlAlt, Qt::Key_E)});
    addWindowCommand(Slot::previousKeyframe, QT_TRANSLATE_NOOP("MenuCommands", "Previous Keyframe"),
                     {keys(ctrl, Qt::Key_J)});
    addWindowCommand(Slot::nextKeyframe, QT_TRANSLATE_NOOP("MenuCommands", "Next Keyframe"), {keys(ctrl, Qt::Key_K)});

    // Playback.
    addWindowCommand(Slot::togglePlayback, QT_TRANSLATE_NOOP("MenuCommands", "Play / Pause"), {bare(Qt::Key_Space)});
    addWindowCommand(Slot::present, QT_TRANSLATE_NOOP("MenuCommands", "Present Full Screen"),
                     {keys(ctrlShift, Qt::Key_Return), keys(ctrlShift, Qt::Key_Enter)});
    addWindowCommand(Slot::stepBackward, QT_TRANSLATE_NOOP("MenuCommands", "Previous Frame"), {bare(Qt::Key_Left)});
    addWindowCommand(Slot::stepForward, QT_TRANSLATE_NOOP("MenuCommands", "Next Frame"), {bare(Qt::Key_Right)});
    addWindowCommand(Slot::goToStart, QT_TRANSLATE_NOOP("MenuCommands", "Go to Start"), {bare(Qt::Key_Home)});
    addWindowCommand(Slot::goToEnd, QT_TRANSLATE_NOOP("MenuCommands", "Go to End"), {bare(Qt::Key_End)});
    addWindowCommand(Slot::setWorkAreaStart, QT_TRANSLATE_NOOP("MenuCommands", "Set Work Area Start"),
                     {bare(Qt::Key_B)});
    addWindowCommand(Slot::setWorkAreaEnd, QT_TRANSLATE_NOOP("MenuCommands", "Set Work Area End"), {bare(Qt::Key_N)});
    addWindowCommand(Slot::clearWorkArea, QT_TRANSLATE_NOOP("MenuCommands", "Clear Work Area"),
                     {keys(ctrlAlt, Qt::Key_B)});

    // View. A shifted chord is registered in both forms the keyboard may
    // report it: with Shift on the unshifted key, and as the shifted symbol.
    addWindowCommand(Slot::toggleMediaBrowser, QT_TRANSLATE_NOOP("MenuCommands", "Toggle Media Browser"),
                     {keys(ctrlAlt, Qt::Key_1)});
    addWindowCommand(Slot::toggleBehaviors, QT_TRANSLATE_NOOP("MenuCommands", "Toggle Behaviors"),
                     {keys(ctrlAlt, Qt::Key_3)});
    addWindowCommand(Slot::toggleInspector, QT_TRANSLATE_NOOP("MenuCommands", "Toggle Inspector"),
                     {keys(ctrlAlt, Qt::Key_2)});
    addWindowCommand(Slot::toggleAnimationMode, QT_TRANSLATE_NOOP("MenuCommands", "Toggle Animation Mode"),
                     {keys(ctrlShift, Qt::Key_K)});
    addWindowCommand(Slot::zoomStageIn, QT_TRANSLATE_NOOP("MenuCommands", "Zoom In"),
                     {keys(ctrlShift, Qt::Key_Equal), keys(ctrl, Qt::Key_Plus)});
    addWindowCommand(Slot::zoomStageOut, QT_TRANSLATE_NOOP("MenuCommands", "Zoom Out"),
                     {keys(ctrlShift, Qt::Key_Minus), keys(ctrl, Qt::Key_Underscore)});
    addWindowCommand(Slot::zoomStageToFit, QT_TRANSLATE_NOOP("MenuCommands", "Zoom to Fit"), {keys(ctrl, Qt::Key_0)});
    addWindowCommand(Slot::zoomStageActualSize, QT_TRANSLATE_NOOP("MenuCommands", "Actual Size"),
                     {keys(ctrl, Qt::Key_1)});
    addWindowCommand(Slot::zoomTimelineIn, QT_TRANSLATE_NOOP("MenuCommands", "Zoom Timeline In"),
                     {keys(ctrl, Qt::Key_Equal)});
    addWindowCommand(Slot::zoomTimelineOut, QT_TRANSLATE_NOOP("MenuCommands", "Zoom Timeline Out"),
                     {keys(ctrl, Qt::Key_Minus)});
    addWindowCommand(Slot::toggleGrid, QT_TRANSLATE_NOOP("MenuCommands", "Show Grid"),
                     {keys(ctrl, Qt::Key_Apostrophe)});
    addWindowCommand(Slot::toggleSafeAreas, QT_TRANSLATE_NOOP("MenuCommands", "Show Safe Areas"),
                     {keys(ctrlShift, Qt::Key_Apostrophe), keys(ctrl, Qt::Key_QuoteDbl)});
    addWindowCommand(Slot::toggleCentreGuides, QT_TRANSLATE_NOOP("MenuCommands", "Show Centre Guides"),
                     {keys(ctrl, Qt::Key_Semicolon)});
    addWindowCommand(Slot::toggleTransformHandles, QT_TRANSLATE_NOOP("MenuCommands", "Show Transform Handles"),
                     {keys(ctrlShift, Qt::Key_H)});
    addWindowCommand(Slot::toggleMotionPaths, QT_TRANSLATE_NOOP("MenuCommands", "Show Motion Paths"),
                     {keys(ctrlShift, Qt::Key_P)});
    addWindowCommand(Slot::toggleMaskPaths, QT_TRANSLATE_NOOP("MenuCommands", "Show Mask Paths"),
                     {keys(ctrlShift, Qt::Key_M)});
    // Control-Shift-S is Save As.
    addWindowCommand(Slot::toggleSnapping, QT_TRANSLATE_NOOP("MenuCommands", "Snap in Timeline"),
                     {keys(ctrlAlt, Qt::Key_S)});
    addSettingToggle(QString::fromLatin1(smartGuides), QT_TRANSLATE_NOOP("MenuCommands", "Smart Guides"),
                     WindowCommands::smartGuidesKey());
    addSettingToggle(QString::fromLatin1(gpuStagePreview), QT_TRANSLATE_NOOP("MenuCommands", "GPU Stage Preview"),
                     StageSceneBuilder::preferenceKey);

    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        refresh();
        // The windows record which one was last active in their own
        // handlers of the same signal: read the outcome once they have run.
        scheduleRefresh();
    });
    connect(&ApplicationMenuTarget::shared(), &ApplicationMenuTarget::changed, this, &MenuCommands::refresh);
    qApp->installEventFilter(this);
    refresh();
}

QAction* MenuCommands::addAction(const QString& id, const char* title, QList<QKeySequence> shortcuts)
{
    auto* action = new QAction(menuTitle(title), this);
    action->setObjectName(id);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    m_actions[id] = action;
    return action;
}

void MenuCommands::addWindowCommand(Slot slot, const char* title, QList<QKeySequence> shortcuts)
{
    QAction* action = addAction(QString::fromLatin1(WorkspaceActions::slotName(slot)), title, std::move(shortcuts));
    connect(action, &QAction::triggered, this, [slot] {
        // The target is resolved when the item is chosen; with none, nothing runs.
        WorkspaceActions::perform(slot);
    });
}

void MenuCommands::addApplicationActions()
{
    using Target = ApplicationMenuTarget;
    const auto runApp = [](Target::Action Target::*member) {
        return [member] {
            // Copied: the entry may replace itself while it runs.
            if (const Target::Action run = ApplicationMenuTarget::shared().*member)
                run();
        };
    };
    const auto runDocument = [](Target::DocumentAction Target::*member) {
        return [member] {
            const Target::DocumentAction run = ApplicationMenuTarget::shared().*member;
            if (WorkspaceWindow* window = targetWindow(); window && run)
                run(*window);
        };
    };

    connect(addAction(QString::fromLatin1(newProject), QT_TRANSLATE_NOOP("MenuCommands", "New Project"),
                      {keys(ctrl, Qt::Key_N)}),
            &QAction::triggered, this, runApp(&Target::newProject));
    connect(addAction(QString::fromLatin1(openProject), QT_TRANSLATE_NOOP("MenuCommands", "Open…"),
                      {keys(ctrl, Qt::Key_O)}),
            &QAction::triggered, this, runApp(&Target::openProject));
    connect(addAction(QString::fromLatin1(clearRecentProjects), QT_TRANSLATE_NOOP("MenuCommands", "Clear Menu"), {}),
            &QAction::triggered, this, runApp(&Target::clearRecentProjects));
    connect(addAction(QString::fromLatin1(closeDocument), QT_TRANSLATE_NOOP("MenuCommands", "Close"),
                      {keys(ctrl, Qt::Key_W)}),
            &QAction::triggered, this, runDocument(&Target::closeDocument));
    connect(addAction(QString::fromLatin1(save), QT_TRANSLATE_NOOP("MenuCommands", "Save"), {keys(ctrl, Qt::Key_S)}),
            &QAction::triggered, this, runDocument(&Target::save));
    connect(addAction(QString::fromLatin1(saveAs), QT_TRANSLATE_NOOP("MenuCommands", "Save As…"),
                      {keys(ctrlShift, Qt::Key_S)}),
            &QAction::triggered, this, runDocument(&Target::saveAs));
    connect(addAction(QString::fromLatin1(revert), QT_TRANSLATE_NOOP("MenuCommands", "Revert"), {}),
            &QAction::triggered, this, [] {
                const Target& target = ApplicationMenuTarget::shared();
                const Target::DocumentAction run = target.revert;
                WorkspaceWindow* window = targetWindow();
                if (window && run && (!target.canRevert || target.canRevert(*window)))
                    run(*window);
            });
    connect(addAction(QString::fromLatin1(quit), QT_TRANSLATE_NOOP("MenuCommands", "Quit"), {keys(ctrl, Qt::Key_Q)}),
            &QAction::triggered, this, runApp(&Target::quit));

    const auto runUndo = [](bool redoing) {
        return [redoing] {
            WorkspaceWindow* window = targetWindow();
            UndoManager* undoManager = window ? &window->context().undoManager() : nullptr;
            if (!undoManager)
                return;
            if (redoing && undoManager->canRedo())
                undoManager->redo();
            else if (!redoing && undoManager->canUndo())
                undoManager->undo();
        };
    };
    connect(addAction(QString::fromLatin1(undo), QT_TRANSLATE_NOOP("MenuCommands", "Undo"), {keys(ctrl, Qt::Key_Z)}),
            &QAction::triggered, this, runUndo(false));
    connect(
        addAction(QString::fromLatin1(redo), QT_TRANSLATE_NOOP("MenuCommands", "Redo"), {keys(ctrlShift, Qt::Key_Z)}),
        &QAction::triggered, this, runUndo(true));

    // The panel is the application's own unless the application gives another.
    connect(addAction(QString::fromLatin1(about), QT_TRANSLATE_NOOP("MenuCommands", "About Quillmoor"), {}),
            &QAction::triggered, this, [] {
                if (const Target::Action run = ApplicationMenuTarget::shared().showAbout)
                    run();
                else
                    AboutPanelPresenter::show();
            });
    connect(
        addAction(QString::fromLatin1(checkForUpdates), QT_TRANSLATE_NOOP("MenuCommands", "Check for Updates…"), {}),
        &QAction::triggered, this, [] {
            const Target& target = ApplicationMenuTarget::shared();
            const Target::Action run = target.checkForUpdates;
            if (run && target.canCheckForUpdates && target.canCheckForUpdates())
                run();
        });
    connect(addAction(QString::fromLatin1(welcome), QT_TRANSLATE_NOOP("MenuCommands", "Welcome to Quillmoor"), {}),
            &QAction::triggered, this, runApp(&Target::showWelcome));
    // F1 is where help lives on this desktop.
    connect(addAction(QString::fromLatin1(help), QT_TRANSLATE_NOOP("MenuCommands", "Quillmoor Help"),
                      {keys(ctrl, Qt::Key_Question), keys(ctrlShift, Qt::Key_Slash), bare(Qt::Key_F1)}),
            &QAction::triggered, this, runApp(&Target::showHelp));
    connect(addAction(QString::fromLatin1(stopScreenRecording),
                      QT_TRANSLATE_NOOP("MenuCommands", "Stop Screen Recording"), {}),
            &QAction::triggered, this, [] {
                const Target& target = ApplicationMenuTarget::shared();
                const Target::Action run = target.stopScreenRecording;
                if (run && target.isRecording && target.isRecording())
                    run();
            });
}

void MenuCommands::addSettingToggle(const QString& id, const char* title, QString key)
{
    QAction* action = addAction(id, title, {});
    action->setCheckable(true);
    action->setChecked(readMenuSettingFlag(key));
    m_settingKeys[id] = key;
    // `triggered` reports the new check state; the stored value is read
    // again so a change made elsewhere since the menu opened is honoured.
    connect(action, &QAction::triggered, this, [action, key] {
        const bool on = !readMenuSettingFlag(key);
        QSettings settings = menuUserDefaults();
        settings.setValue(key, on);
        settings.sync();
        action->setChecked(on);
    });
}

QAction* MenuCommands::action(const QString& id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QAction* MenuCommands::action(Slot slot) const
{
    return action(QString::fromLatin1(WorkspaceActions::slotName(slot)));
}

void MenuCommands::fillRecentProjects(QMenu* menu) const
{
    menu->clear();
    const ApplicationMenuTarget& target = ApplicationMenuTarget::shared();
    menu->menuAction()->setEnabled(bool(target.recentProjects));
    const QStringList recent = target.recentProjects ? target.recentProjects() : QStringList();
    for (const QString& path : recent) {
        // A file name may hold "&", which a menu would read as a mnemonic.
        QString title = QFileInfo(path).fileName();
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* item = menu->addAction(title);
        item->setToolTip(path);
        item->setStatusTip(path);
        connect(item, &QAction::triggered, menu, [path] {
            if (const auto open = ApplicationMenuTarget::shared().openRecentProject)
                open(path);
        });
        item->setEnabled(bool(target.openRecentProject));
    }
    if (!recent.isEmpty())
        menu->addSeparator();
    QAction* clear = action(QString::fromLatin1(clearRecentProjects));
    clear->setEnabled(!recent.isEmpty() && bool(target.clearRecentProjects));
    menu->addAction(clear);
}

WorkspaceWindow* MenuCommands::targetWindow()
{
    for (QWidget* widget = QApplication::activeWindow(); widget; widget = widget->parentWidget()) {
        if (auto* window = qobject_cast<WorkspaceWindow*>(widget);
            window && WorkspaceWindow::openWindows().contains(window))
            return window;
    }
    return WorkspaceWindow::lastActiveWindow();
}

bool MenuCommands::isTextEntry(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

bool MenuCommands::keepsKeyInTextEntry(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers chordModifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!chordModifiers && isBareMenuKey(event.key()))
        return true;
    for (const QKeySequence::StandardKey standard :
         {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Undo,
          QKeySequence::Redo}) {
        if (event.matches(standard))
            return true;
    }
    // The same chords as the menus spell them, whatever the desktop's own bindings.
    const QKeyCombination pressed = event.keyCombination();
    for (const QKeyCombination clipboard :
         {QKeyCombination(ctrl, Qt::Key_X), QKeyCombination(ctrl, Qt::Key_C), QKeyCombination(ctrl, Qt::Key_V),
          QKeyCombination(ctrl, Qt::Key_A), QKeyCombination(ctrl, Qt::Key_Z), QKeyCombination(ctrlShift, Qt::Key_Z)}) {
        if (pressed == clipboard)
            return true;
    }
    return false;
}

void MenuCommands::refresh()
{
    const std::optional<WorkspaceActions> resolved = WorkspaceActions::resolved();
    for (const Slot slot : WorkspaceActions::allSlots()) {
        if (QAction* item = action(slot))
            item->setEnabled(resolved && resolved->isAvailable(slot));
    }

    const ApplicationMenuTarget& target = ApplicationMenuTarget::shared();
    WorkspaceWindow* window = targetWindow();
    const auto setEnabled = [this](const char* id, bool enabled) {
        action(QString::fromLatin1(id))->setEnabled(enabled);
    };
    setEnabled(newProject, bool(target.newProject));
    setEnabled(openProject, bool(target.openProject));
    setEnabled(quit, bool(target.quit));
    setEnabled(closeDocument, window && target.closeDocument);
    setEnabled(save, window && target.save);
    setEnabled(saveAs, window && target.saveAs);
    setEnabled(revert, window && target.revert && (!target.canRevert || target.canRevert(*window)));
    setEnabled(welcome, bool(target.showWelcome));
    setEnabled(help, bool(target.showHelp));
    setEnabled(checkForUpdates, target.checkForUpdates && target.canCheckForUpdates && target.canCheckForUpdates());
    setEnabled(stopScreenRecording, target.stopScreenRecording && target.isRecording && target.isRecording());

    UndoManager* undoManager = window ? &window->context().undoManager() : nullptr;
    watchUndoManager(undoManager);
    QAction* undoItem = action(QString::fromLatin1(undo));
    QAction* redoItem = action(QString::fromLatin1(redo));
    const bool canUndo = undoManager && undoManager->canUndo();
    const bool canRedo = undoManager && undoManager->canRedo();
    undoItem->setEnabled(canUndo);
    redoItem->setEnabled(canRedo);
    const QString undoName = canUndo ? undoManager->undoActionName() : QString();
    const QString redoName = canRedo ? undoManager->redoActionName() : QString();
    // A step's name may hold a name from the project, "&" and all.
    undoItem->setText(undoName.isEmpty() ? tr("Undo") : tr("Undo %1").arg(menuItemText(undoName)));
    redoItem->setText(redoName.isEmpty() ? tr("Redo") : tr("Redo %1").arg(menuItemText(redoName)));

    for (const auto& [id, key] : m_settingKeys)
        action(id)->setChecked(readMenuSettingFlag(key));

    // The last active window lapses when it is destroyed.
    QObject* lastActive = WorkspaceActions::lastActiveOwner();
    if (lastActive != m_watchedLastActive) {
        disconnect(m_lastActiveConnection);
        m_watchedLastActive = lastActive;
        if (lastActive)
            m_lastActiveConnection = connect(lastActive, &QObject::destroyed, this, &MenuCommands::scheduleRefresh);
    }
}

void MenuCommands::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshScheduled = false;
        refresh();
    });
}

void MenuCommands::watchUndoManager(UndoManager* undoManager)
{
    if (undoManager == m_watchedUndoManager)
        return;
    disconnect(m_undoConnection);
    m_watchedUndoManager = undoManager;
    if (undoManager)
        m_undoConnection = connect(undoManager, &UndoManager::changed, this, &MenuCommands::scheduleRefresh);
}

bool MenuCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    // Before the shortcut is matched, so it finds the state of this moment;
    // once per key, however far the override travels up the parents.
    QWidget* focus = QApplication::focusWidget();
    if (watched == focus || (!focus && static_cast<QWidget*>(watched)->isWindow()))
        refresh();
    auto* key = static_cast<QKeyEvent*>(event);
    if (isTextEntry(focus) && keepsKeyInTextEntry(*key)) {
        // Accepting the override hands the key to the field as typing.
        key->accept();
        return true;
    }
    return false;
}
