/*
 * Checks that configuration has usable built-in values, that environment variables override them,
 * and that the version line fills in missing parts. A scoped helper changes the process
 * environment and restores it, so tests do not affect each other.
 */
#include "platform/app_config.h"

#include <gtest/gtest.h>

namespace {
// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // The initialisers read the old value before the body overwrites it. Only the name's pointer
    // is kept, so the text must outlive the object, as a string literal does.
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        // qgetenv gives an empty result for unset and empty variables alike, so the flag decides
        // between restoring and removing.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};
} // namespace

TEST(AppConfigTest, DriveSettingsHaveBuiltInValuesAndTakeTheEnvironmentsOverrides)
{
    // Read before the overrides below, which last until the end of the test.
    const AppConfig builtIn = AppConfig::fromEnvironment();
    EXPECT_FALSE(builtIn.buildNumber.isEmpty());
    EXPECT_EQ(builtIn.driveWebUrl.scheme(), u"https");
    EXPECT_EQ(builtIn.uploadSessionOrigin.scheme(), u"https");
    EXPECT_FALSE(builtIn.driveAppUrl.isEmpty());

    const ScopedVariable build("LOOMVALE_BUILD_NUMBER", "417");
    const ScopedVariable web("LOOMVALE_DRIVE_WEB_URL", "https://drive.example.com");
    const ScopedVariable app("LOOMVALE_DRIVE_APP_URL", "exampledrive://open");
    const ScopedVariable origin("LOOMVALE_UPLOAD_SESSION_ORIGIN", "http://127.0.0.1:4000");
    const AppConfig overridden = AppConfig::fromEnvironment();
    EXPECT_EQ(overridden.buildNumber, u"417");
    EXPECT_EQ(overridden.driveWebUrl, QUrl(QStringLiteral("https://drive.example.com")));
    EXPECT_EQ(overridden.driveAppUrl, QUrl(QStringLiteral("exampledrive://open")));
    EXPECT_EQ(overridden.uploadSessionOrigin, QUrl(QStringLiteral("http://127.0.0.1:4000")));
}

TEST(AppConfigTest, VersionLineFallsBackPerPart)
{
    AppConfig config;
    config.version = QStringLiteral("2.3");
    config.buildNumber = QStringLiteral("41");
    EXPECT_EQ(config.versionLine(), u"Version 2.3 (41)");
    // An empty version reads as 1.0 and an empty build number as 1.
    config.version.clear();
    config.buildNumber.clear();
    EXPECT_EQ(config.versionLine(), u"Version 1.0 (1)");
}
