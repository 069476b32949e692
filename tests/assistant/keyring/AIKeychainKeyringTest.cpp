// The assistant's keys in a real keyring: run under tests/support/run-with-keyring.sh,
// each test in a D-Bus session of its own with an unlocked gnome-keyring and
// a home folder of its own.

#include "assistant/engine/AIKeychain.h"
#include "platform/keychain/KeyringSecretStore.h"
#include "support/EventLoop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Attributes = QMap<QString, QString>;
using namespace std::chrono_literals;

// The keyring's own process stopped while this lives: a keyring that answers
// late. Whatever it was asked meanwhile waits on the bus, and it answers all
// of it once it goes on.
class PausedKeyring {
public:
    PausedKeyring()
    {
        const QDBusReply<uint> owner =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
        if (owner.isValid() && owner.value() > 0 && ::kill(pid_t(owner.value()), SIGSTOP) == 0)
            m_pid = pid_t(owner.value());
    }
    ~PausedKeyring() { resume(); }
    PausedKeyring(const PausedKeyring&) = delete;
    PausedKeyring& operator=(const PausedKeyring&) = delete;

    bool paused() const { return m_pid > 0; }
    void resume()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
};

// Every outcome of the changes it is handed, in order.
struct ChangeOutcomes {
    SecretStore::ChangeHandler handler()
    {
        return [this](SecretChange outcome) { all.push_back(outcome); };
    }
    bool arrived(size_t count = 1)
    {
        return runEventLoopUntil([this, count] { return all.size() >= count; });
    }

    QObject receiver;
    std::vector<SecretChange> all;
};

// Changes `provider`'s key and waits for the keyring's answer.
SecretChange settle(AIKeychain& keychain, const QString& key, AIProviderKind provider)
{
    ChangeOutcomes outcomes;
    keychain.setAPIKey(key, provider, &outcomes.receiver, outcomes.handler());
    EXPECT_TRUE(outcomes.arrived());
    return outcomes.all.empty() ? SecretChange::unanswered : outcomes.all.front();
}

// The keyring's items for the provider, asked of the Secret Service itself.
qsizetype itemsFor(AIProviderKind provider)
{
    qDBusRegisterMetaType<Attributes>();
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    const Attributes attributes{{QStringLiteral("server"), QLatin1String(AIKeychain::service)},
                                {QStringLiteral("user"), rawValue(provider)}};
    search << QVariant::fromValue(attributes);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    if (reply.arguments().size() != 2)
        return -1;
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    return unlocked.size() + locked.size();
}

class AIKeychainKeyringTest : public testing::Test {
protected:
    AIKeychainKeyringTest() { ensureCoreApplication(); }

    KeyringSecretStore store{QLatin1String(AIKeychain::service)};
    AIKeychain keychain{store};
};

} // namespace

TEST_F(AIKeychainKeyringTest, KeysAreStoredTrimmedAndABlankKeyDeletes)
{
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), std::nullopt);
    EXPECT_EQ(settle(keychain, QStringLiteral("  sk-ant-first \n"), AIProviderKind::claude), SecretChange::made);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-first"));

    EXPECT_EQ(settle(keychain, QStringLiteral("sk-ant-second"), AIProviderKind::claude), SecretChange::made);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-second"));
    EXPECT_EQ(itemsFor(AIProviderKind::claude), 1);

    EXPECT_EQ(settle(keychain, QStringLiteral("   "), AIProviderKind::claude), SecretChange::made);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), std::nullopt);
    EXPECT_EQ(itemsFor(AIProviderKind::claude), 0);
    // Deleting what is not there is done all the same.
    EXPECT_EQ(settle(keychain, QString(), AIProviderKind::claude), SecretChange::made);
}

TEST_F(AIKeychainKeyringTest, ProvidersKeepKeysOfTheirOwn)
{
    ASSERT_EQ(settle(keychain, QStringLiteral("sk-ant"), AIProviderKind::claude), SecretChange::made);
    ASSERT_EQ(settle(keychain, QStringLiteral("sk-openai"), AIProviderKind::openAI), SecretChange::made);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant"));
    EXPECT_EQ(keychain.apiKey(AIProviderKind::openAI), QStringLiteral("sk-openai"));
    EXPECT_EQ(keychain.apiKey(AIProviderKind::custom), std::nullopt);

    ASSERT_EQ(settle(keychain, QString(), AIProviderKind::openAI), SecretChange::made);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::openAI), std::nullopt);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant"));
}

TEST_F(AIKeychainKeyringTest, NoKeyIsWrittenOutsideTheKeyring)
{
    const QString key = QStringLiteral("sk-unmistakable-4f1d9a7c");
    ASSERT_EQ(settle(keychain, key, AIProviderKind::custom), SecretChange::made);
    ASSERT_EQ(keychain.apiKey(AIProviderKind::custom), key);

    const QString home = qEnvironmentVariable("HOME");
    const QString keyrings = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings");
    ASSERT_TRUE(home.startsWith(QStringLiteral("/")) && home.contains(QStringLiteral("quillmoor-keyring")))
        << "run under tests/support/run-with-keyring.sh";
    QDirIterator walk(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (path.startsWith(keyrings + QLatin1Char('/')))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        EXPECT_FALSE(file.readAll().contains(key.toUtf8())) << path.toStdString();
    }
    // The keyring itself is somewhere under the home folder.
    EXPECT_TRUE(QDir(keyrings).exists());
}

TEST_F(AIKeychainKeyringTest, AKeyringTooSlowToAnswerIsNoMissingKey)
{
    ASSERT_EQ(settle(keychain, QStringLiteral("sk-ant-stored"), AIProviderKind::claude), SecretChange::made);
    // No wait at all: the keyring cannot have answered yet.
    KeyringSecretStore impatient(QLatin1String(AIKeychain::service), std::chrono::milliseconds(0));
    EXPECT_EQ(AIKeychain(impatient).lookUpAPIKey(AIProviderKind::claude).outcome(), SecretLookup::Outcome::unanswered);
    EXPECT_EQ(keychain.lookUpAPIKey(AIProviderKind::claude).outcome(), SecretLookup::Outcome::found);
    EXPECT_EQ(keychain.lookUpAPIKey(AIProviderKind::openAI).outcome(), SecretLookup::Outcome::missing);
}

TEST_F(AIKeychainKeyringTest, AReadWithoutWaitingAnswersLaterAndOnce)
{
    ASSERT_EQ(settle(keychain, QStringLiteral("sk-ant-stored"), AIProviderKind::claude), SecretChange::made);
    QObject receiver;
    std::vector<SecretLookup> answers;
    const auto collect = [&answers](SecretLookup lookup) { answers.push_back(std::move(lookup)); };
    keychain.lookUpAPIKeyAsync(AIProviderKind::claude, &receiver, collect);
    // Never from inside the call.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(runEventLoopUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers.front().secret(), QStringLiteral("sk-ant-stored"));

    // A keyring slower than the wait gives no answer, and its own answer
    // after that is dropped.
    answers.clear();
    KeyringSecretStore impatient(QLatin1String(AIKeychain::service), std::chrono::milliseconds(0));
    AIKeychain(impatient).lookUpAPIKeyAsync(AIProviderKind::claude, &receiver, collect);
    ASSERT_TRUE(runEventLoopUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers.front().outcome(), SecretLookup::Outcome::unanswered);
    runEventLoop(std::chrono::milliseconds(500));
    EXPECT_EQ(answers.size(), 1u);

    // A receiver gone by then hears nothing.
    answers.clear();
    auto gone = std::make_unique<QObject>();
    keychain.lookUpAPIKeyAsync(AIProviderKind::claude, gone.get(), collect);
    gone.reset();
    runEventLoop(std::chrono::milliseconds(500));
    EXPECT_TRUE(answers.empty());
}

TEST_F(AIKeychainKeyringTest, ChangesNeverWaitForAKeyringThatAnswersLate)
{
    ASSERT_EQ(settle(keychain, QStringLiteral("sk-ant-old"), AIProviderKind::claude), SecretChange::made);
    // Patient enough to outlast the pause.
    KeyringSecretStore patient(QLatin1String(AIKeychain::service), 20s);
    AIKeychain slow(patient);
    ChangeOutcomes outcomes;
    std::vector<SecretLookup> reads;
    const auto collect = [&reads](SecretLookup lookup) { reads.push_back(std::move(lookup)); };
    {
        PausedKeyring paused;
        ASSERT_TRUE(paused.paused());
        QElapsedTimer clock;
        clock.start();
        slow.setAPIKey(QStringLiteral("sk-ant-new"), AIProviderKind::claude, &outcomes.receiver, outcomes.handler());
        // The caller is not held: the keyring cannot answer while paused.
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_TRUE(outcomes.all.empty());
        // Reads asked meanwhile see the write, and need no keyring for it.
        slow.lookUpAPIKeyAsync(AIProviderKind::claude, &outcomes.receiver, collect);
        EXPECT_TRUE(reads.empty());
        ASSERT_TRUE(runEventLoopUntil([&] { return !reads.empty(); }, 5s));
        EXPECT_EQ(reads.front().secret(), QStringLiteral("sk-ant-new"));
        EXPECT_EQ(slow.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-new"));
        runEventLoop(300ms);
        EXPECT_TRUE(outcomes.all.empty());
    }
    // Once the keyring goes on, the write is answered, and once.
    ASSERT_TRUE(outcomes.arrived());
    EXPECT_EQ(outcomes.all.front(), SecretChange::made);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-new"));
    EXPECT_EQ(slow.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-new"));
    EXPECT_EQ(itemsFor(AIProviderKind::claude), 1);

    // A delete the same way; a read then, from the keyring, finds nothing.
    {
        PausedKeyring paused;
        ASSERT_TRUE(paused.paused());
        slow.deleteAPIKey(AIProviderKind::claude, &outcomes.receiver, outcomes.handler());
        EXPECT_EQ(outcomes.all.size(), 1u);
        EXPECT_EQ(slow.lookUpAPIKey(AIProviderKind::claude).outcome(), SecretLookup::Outcome::missing);
    }
    ASSERT_TRUE(outcomes.arrived(2));
    EXPECT_EQ(outcomes.all.back(), SecretChange::made);
    EXPECT_EQ(keychain.lookUpAPIKey(AIProviderKind::claude).outcome(), SecretLookup::Outcome::missing);
    EXPECT_EQ(itemsFor(AIProviderKind::claude), 0);
    runEventLoop(300ms);
    EXPECT_EQ(outcomes.all.size(), 2u);
}

TEST_F(AIKeychainKeyringTest, AChangeTheKeyringDoesNotAnswerInTimeIsReported)
{
    ASSERT_EQ(settle(keychain, QStringLiteral("sk-ant-old"), AIProviderKind::claude), SecretChange::made);
    KeyringSecretStore hurried(QLatin1String(AIKeychain::service), 300ms);
    AIKeychain impatient(hurried);
    ChangeOutcomes outcomes;
    {
        PausedKeyring paused;
        ASSERT_TRUE(paused.paused());
        impatient.setAPIKey(QStringLiteral("sk-ant-new"), AIProviderKind::claude, &outcomes.receiver,
                            outcomes.handler());
        ASSERT_TRUE(outcomes.arrived());
        EXPECT_EQ(outcomes.all.front(), SecretChange::unanswered);
        // A write reported as not made is not taken as stored: reads ask the
        // keyring again, which still gives no answer.
        EXPECT_EQ(impatient.lookUpAPIKey(AIProviderKind::claude).outcome(), SecretLookup::Outcome::unanswered);
    }
    // The keyring's late answer is not a second one.
    runEventLoop(500ms);
    EXPECT_EQ(outcomes.all.size(), 1u);

    // A receiver gone by the answer hears nothing.
    auto gone = std::make_unique<QObject>();
    keychain.setAPIKey(QStringLiteral("sk-ant-last"), AIProviderKind::claude, gone.get(), outcomes.handler());
    gone.reset();
    runEventLoop(500ms);
    EXPECT_EQ(outcomes.all.size(), 1u);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-last"));
}

// Quitting with a write under way: the keyring keeps it, or at least the key
// it had, and nothing is said on stderr.
TEST(AIKeychainQuitTest, QuittingMidWriteLosesNothingAndSaysNothing)
{
    const QString childMode = qEnvironmentVariable("QM_KEYRING_QUIT_CHILD");
    if (!childMode.isEmpty()) {
        // The application object comes and goes here, as it does in the program.
        int argc = 1;
        char name[] = "quillmoor-quit";
        char* argv[] = {name, nullptr};
        auto application = std::make_unique<QCoreApplication>(argc, argv);
        KeyringSecretStore store(QLatin1String(AIKeychain::service));
        AIKeychain(store).setAPIKey(childMode, AIProviderKind::claude);
        application.reset();
        return;
    }
    ensureCoreApplication();
    KeyringSecretStore store(QLatin1String(AIKeychain::service));
    AIKeychain keychain(store);
    ASSERT_EQ(settle(keychain, QStringLiteral("sk-ant-old"), AIProviderKind::claude), SecretChange::made);

    const auto quitWhileWriting = [](const QString& key) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QM_KEYRING_QUIT_CHILD"), key);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AIKeychainQuitTest.QuittingMidWriteLosesNothingAndSaysNothing")});
        EXPECT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_TRUE(child.readAllStandardOutput().contains("[  PASSED  ] 1 test."));
        EXPECT_EQ(child.readAllStandardError(), QByteArray());
    };
    // A keyring that answers: the key written just before quitting is kept.
    quitWhileWriting(QStringLiteral("sk-ant-new"));
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-new"));

    // One that does not answer before the program has gone: the key it had
    // or the new one, never none.
    {
        PausedKeyring paused;
        ASSERT_TRUE(paused.paused());
        quitWhileWriting(QStringLiteral("sk-ant-newer"));
    }
    const std::optional<QString> kept = keychain.apiKey(AIProviderKind::claude);
    EXPECT_TRUE(kept == QStringLiteral("sk-ant-new") || kept == QStringLiteral("sk-ant-newer"))
        << (kept ? "another key" : "no key");
    EXPECT_EQ(itemsFor(AIProviderKind::claude), 1);
}

// With no session bus to reach, a read gives no key and no answer, and soon.
TEST(AIKeychainWithoutBusTest, ReadsAsNoKeyInTime)
{
    ensureCoreApplication();
    if (qEnvironmentVariableIsSet("QM_KEYRING_NO_BUS_CHILD")) {
        KeyringSecretStore store(QLatin1String(AIKeychain::service));
        AIKeychain keychain(store);
        QElapsedTimer clock;
        clock.start();
        const SecretLookup key = keychain.lookUpAPIKey(AIProviderKind::claude);
        EXPECT_EQ(key.secret(), std::nullopt);
        EXPECT_EQ(key.outcome(), SecretLookup::Outcome::unanswered);
        EXPECT_LT(clock.elapsed(), 4000);
        // A write likewise reports that it was not made.
        ChangeOutcomes outcomes;
        keychain.setAPIKey(QStringLiteral("sk-ant"), AIProviderKind::claude, &outcomes.receiver, outcomes.handler());
        ASSERT_TRUE(outcomes.arrived());
        EXPECT_EQ(outcomes.all.front(), SecretChange::unanswered);
        EXPECT_LT(clock.elapsed(), 8000);
        return;
    }
    // The bus is chosen once per process: ask a process of our own that has none.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QM_KEYRING_NO_BUS_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + qEnvironmentVariable("HOME") + QStringLiteral("/no-bus"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AIKeychainWithoutBusTest.ReadsAsNoKeyInTime")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray said = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test.")) << said.toStdString();
}
