#include "platform/secret_service_keychain.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {
bool anyFileContains(const QString &root, const QByteArray &needle)
{
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char *name, const QByteArray &value)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    QList<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};
} // namespace

TEST(SecretServiceKeychain, WithoutASecretServiceKeepsSecretsInMemoryOnly)
{
    TempDir home;
    // No session bus and a private home: nothing can reach a real keyring,
    // and any file the keychain wrote would land under the temporary folder.
    ScopedEnvironment environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    environment.set("HOME", home.path().toUtf8());
    environment.set("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    environment.set("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());

    SecretServiceKeychain keychain(QStringLiteral("LoomvaleTest"));
    int persistenceChanges = 0;
    QObject::connect(&keychain, &Keychain::persistentChanged, [&] { ++persistenceChanges; });

    const QString secret = QStringLiteral("ya29.secret-refresh-token-value");
    EXPECT_TRUE(runTask(keychain.write(QStringLiteral("Tavrin_RefreshToken"), secret)));
    EXPECT_FALSE(keychain.isPersistent());
    EXPECT_EQ(persistenceChanges, 1);
    EXPECT_EQ(runTask(keychain.read(QStringLiteral("Tavrin_RefreshToken"))), secret);

    runTask(keychain.remove(QStringLiteral("Tavrin_RefreshToken")));
    EXPECT_FALSE(runTask(keychain.read(QStringLiteral("Tavrin_RefreshToken"))));
    EXPECT_FALSE(anyFileContains(home.path(), secret.toUtf8()));
}

TEST(MemoryKeychain, ReadsBackWhatWasWritten)
{
    MemoryKeychain keychain;
    EXPECT_FALSE(runTask(keychain.read(QStringLiteral("k"))));
    runTask(keychain.write(QStringLiteral("k"), QStringLiteral("v1")));
    runTask(keychain.write(QStringLiteral("k"), QStringLiteral("v2")));
    EXPECT_EQ(runTask(keychain.read(QStringLiteral("k"))), QStringLiteral("v2"));
}
