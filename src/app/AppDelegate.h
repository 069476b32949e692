#pragma once

// What happens at launch, on reopening and at quit. At launch, in order: the
// software-update hook is made, the autosave session begins (handing back the
// work a crashed run left, with what the user put off earlier), recovery is
// offered and then the recordings such a run cut short are mentioned (neither
// during the self-test), and the welcome window is shown when no document is
// open. From then on the welcome window comes back a moment
// after any window closes while no document is open, and hides while one
// is. The application never opens an untitled document by itself and keeps
// running without windows. At termination the autosave session ends (its
// lock is removed) and all file access is released.

#include "app/KeptRecordingsPresenter.h"
#include "app/RecoveryPresenter.h"

#include <QObject>

#include <chrono>

class DocumentController;
class WelcomePresenter;

class AppDelegate : public QObject {
    Q_OBJECT

public:
    // The wait after a window closes before the welcome check.
    static constexpr std::chrono::milliseconds welcomeCheckDelay{200};
    // The wait, during the self-test, before a project is made when none is open.
    static constexpr std::chrono::milliseconds selfTestProjectDelay{1500};

    AppDelegate(DocumentController& documents, WelcomePresenter& welcome, QObject* parent = nullptr);
    ~AppDelegate() override;

    void setRecoveryHooks(RecoveryPresenter::Hooks hooks) { m_recoveryHooks = std::move(hooks); }
    const RecoveryPresenter::Hooks& recoveryHooks() const { return m_recoveryHooks; }
    void setKeptRecordingHooks(KeptRecordingsPresenter::Hooks hooks) { m_keptRecordingHooks = std::move(hooks); }
    const KeptRecordingsPresenter::Hooks& keptRecordingHooks() const { return m_keptRecordingHooks; }

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    // Another launch asked for the application: the welcome window comes up
    // when no window is visible or no document is open.
    void applicationShouldHandleReopen();

    // Shows the welcome window when no document is open, else hides it.
    void showWelcomeIfNoDocuments();
    // The same check, after `welcomeCheckDelay`.
    void scheduleWelcomeCheck();

    // QM_STAGE_SELFTEST is "1"; read once.
    static bool selfTestRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Mentions the recordings the last run cut short, once their movies
    // have been looked at.
    void offerKeptRecordings();

    DocumentController& m_documents;
    WelcomePresenter& m_welcome;
    RecoveryPresenter::Hooks m_recoveryHooks;
    KeptRecordingsPresenter::Hooks m_keptRecordingHooks;
    bool m_observingCloses = false;
    bool m_terminated = false;
};
