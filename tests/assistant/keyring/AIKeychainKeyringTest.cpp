// The assistant's keys in a real keyring: run under tests/support/run-with-keyring.sh,
// each test in a D-Bus session of its own with an unlocked gnome-keyring and
// a home folder of its own.

#include "assistant/engine/AIKeychain.h"
#include "platform/keychain/KeyringSecretStore.h"
#include "support/EventLoop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Attributes = QMap<QString, QString>;

class AIKeychainKeyringTest : public testing::Test {
protected:
    AIKeychainKeyringTest() { ensureCoreApplication(); }

    // The keyring's items for the provider, asked of the Secret Service itself.
    static qsizetype itemsFor(AIProviderKind provider)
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

    KeyringSecretStore store{QLatin1String(AIKeychain::service)};
    AIKeychain keychain{store};
};

} // namespace

TEST_F(AIKeychainKeyringTest, KeysAreStoredTrimmedAndABlankKeyDeletes)
{
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), std::nullopt);
    keychain.setAPIKey(QStringLiteral("  sk-ant-first \n"), AIProviderKind::claude);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-first"));

    keychain.setAPIKey(QStringLiteral("sk-ant-second"), AIProviderKind::claude);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant-second"));
    EXPECT_EQ(itemsFor(AIProviderKind::claude), 1);

    keychain.setAPIKey(QStringLiteral("   "), AIProviderKind::claude);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), std::nullopt);
    EXPECT_EQ(itemsFor(AIProviderKind::claude), 0);
}

TEST_F(AIKeychainKeyringTest, ProvidersKeepKeysOfTheirOwn)
{
    keychain.setAPIKey(QStringLiteral("sk-ant"), AIProviderKind::claude);
    keychain.setAPIKey(QStringLiteral("sk-openai"), AIProviderKind::openAI);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant"));
    EXPECT_EQ(keychain.apiKey(AIProviderKind::openAI), QStringLiteral("sk-openai"));
    EXPECT_EQ(keychain.apiKey(AIProviderKind::custom), std::nullopt);

    keychain.deleteAPIKey(AIProviderKind::openAI);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::openAI), std::nullopt);
    EXPECT_EQ(keychain.apiKey(AIProviderKind::claude), QStringLiteral("sk-ant"));
}

TEST_F(AIKeychainKeyringTest, NoKeyIsWrittenOutsideTheKeyring)
{
    const QString key = QStringLiteral("sk-unmistakable-4f1d9a7c");
    keychain.setAPIKey(key, AIProviderKind::custom);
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
    keychain.setAPIKey(QStringLiteral("sk-ant-stored"), AIProviderKind::claude);
    // No wait at all: the keyring cannot have answered yet.
    KeyringSecretStore impatient(QLatin1String(AIKeychain::service), std::chrono::milliseconds(0));
    EXPECT_EQ(AIKeychain(impatient).lookUpAPIKey(AIProviderKind::claude).outcome(), SecretLookup::Outcome::unanswered);
    EXPECT_EQ(keychain.lookUpAPIKey(AIProviderKind::claude).outcome(), SecretLookup::Outcome::found);
    EXPECT_EQ(keychain.lookUpAPIKey(AIProviderKind::openAI).outcome(), SecretLookup::Outcome::missing);
}

TEST_F(AIKeychainKeyringTest, AReadWithoutWaitingAnswersLaterAndOnce)
{
    keychain.setAPIKey(QStringLiteral("sk-ant-stored"), AIProviderKind::claude);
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
