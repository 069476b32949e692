#pragma once

// One running Quillmoor per user. The first instance holds an operating-
// system file lock ("instance.lock" in the private support folder) for its
// whole run and listens on a local socket in the private runtime folder; a
// later launch finds the lock held, hands its file arguments to the running
// instance over the socket and exits. A lock left by a crashed run is
// recognised as stale (its process is gone) and taken over, so only the
// holder of the lock ever begins an autosave session: a running instance's
// snapshots are never offered for recovery, nor its session lock removed,
// by another process.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role { primary, secondary, failed };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening (primary), or finds another
    // instance holding it (secondary). `failed` when neither works; the
    // reason is in `failure()`.
    Role acquire();
    // For a secondary instance: hands the files to the running one; whether
    // it took them. An empty list asks it to come to the front.
    bool sendToPrimary(const QStringList& files, int timeoutMilliseconds = 5000);
    // Stops listening and gives the lock up.
    void release();

    const QString& failure() const { return m_failure; }

    static QString lockPath();
    // The running instance's socket, in the private runtime folder it uses.
    static QString socketPath();
    // The private runtime folder an instance would use:
    // "$XDG_RUNTIME_DIR/quillmoor" when that is an absolute path, else
    // "<temporary folder>/quillmoor-<uid>"; made 0700 and owner-checked by
    // `acquire`. When the name in the temporary folder is another user's (or
    // not a folder), `acquire` refuses it and makes a fresh private folder
    // ("quillmoor-<uid>-" and six random characters) instead, noted in the
    // private support folder for the later launches that look for the socket.
    static QString runtimeDirectory();

Q_SIGNALS:
    // Files (absolute paths) handed over by a later launch; empty when it
    // was started without files.
    void filesReceived(const QStringList& files);

private:
    void readConnection();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QString m_failure;
};
