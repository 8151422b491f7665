#include "model/admin_emails.h"
#include "model/app_calendar.h"
#include "model/archive_sharing.h"
#include "model/stable_uuid.h"

#include <gtest/gtest.h>

TEST(ModelHelpers, StableUuidStringIsFixedForGivenTexts)
{
    const struct Case {
        const char *a;
        const char *b;
        const char *expected;
    } cases[] = {
        {"abc", "def", "3D94853C-385E-B578-6058-12B2B646CBE5"},
        {"", "", "F90C4A3B-9E44-4D3F-EB14-945560865C3A"},
        {"a", "b", "294C7DD6-F143-09EC-B0BD-999082FEC4FD"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stableUUIDString(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), QString::fromUtf8(c.expected));

    EXPECT_NE(stableUUIDString(QStringLiteral("abc"), QStringLiteral("def")),
              stableUUIDString(QStringLiteral("def"), QStringLiteral("abc")));
    EXPECT_EQ(stableUUIDString(QStringLiteral("x|y"), QStringLiteral("z")),
              stableUUIDString(QStringLiteral("x"), QStringLiteral("y|z")));
    // Characters outside the BMP count as their two UTF-16 units.
    EXPECT_EQ(stableUUIDString(QString::fromUtf8("\xF0\x9F\x8E\xB8"), QString()).size(), 36);
}

TEST(ModelHelpers, AppCalendarReckonsInNewYork)
{
    const AppCalendar &calendar = appCalendar();
    EXPECT_EQ(calendar.timeZone.id(), QByteArray("America/New_York"));
    const QDateTime lateUtc(QDate(2025, 1, 1), QTime(3, 30), Qt::UTC);
    EXPECT_EQ(calendar.year(lateUtc), 2024);
    EXPECT_EQ(calendar.day(lateUtc), QDate(2024, 12, 31));
    EXPECT_EQ(calendar.minuteOfDay(lateUtc), 22 * 60 + 30);
}

TEST(ModelHelpers, AdminEmailsAreMatchedLowerCasedButNotTrimmed)
{
    const QSet<QString> allowList{QStringLiteral("admin@example.com")};
    EXPECT_TRUE(isAdminEmail(QStringLiteral("Admin@Example.COM"), allowList));
    EXPECT_FALSE(isAdminEmail(QStringLiteral(" admin@example.com"), allowList));
    EXPECT_FALSE(isAdminEmail(QStringLiteral("nobody@example.com"), allowList));
}

TEST(ModelHelpers, InviteShareText)
{
    const QString text = inviteShareText(QStringLiteral("The \"Best\" Tour"), QStringLiteral("TAVR-abcd-1234"),
                                         QUrl(QStringLiteral("https://loomvale.example/download")));
    EXPECT_EQ(text, QStringLiteral("Join my Loomvale archive \"The \"Best\" Tour\"!\n\n"
                                   "Your invite code: TAVR-abcd-1234\n"
                                   "Have the app? Open this link to join: loomvale://join/TAVR-abcd-1234\n\n"
                                   "Don't have the app yet?\n"
                                   "1. Download Loomvale: https://loomvale.example/download\n"
                                   "2. Come back and open the join link above"));
}
