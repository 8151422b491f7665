#include "model/mac_date_text.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Puts this computer in another zone for one test, so that a result that
// followed the computer's zone instead of the event calendar's would show.
class ComputerZone {
public:
    explicit ComputerZone(const char *zone)
        : m_saved(qgetenv("TZ"))
        , m_wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ComputerZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_wasSet;
};

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

TEST(MacDateText, DatesInNewYorkWhateverTheComputersZone)
{
    const ComputerZone tokyo("Asia/Tokyo");
    ASSERT_EQ(QDateTime(QDate(2025, 3, 1), QTime(0, 0)).offsetFromUtc(), 9 * 3600) << "the zone was not applied";
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    struct Case {
        const char *name;
        QDateTime instant;
        const char *day;
        const char *dayAndTime;
    };
    const Case cases[] = {
        {"a morning capture", utc(2025, 3, 1, 14, 5), "Sat Mar 1, 2025", "Sat Mar 1, 2025 · 9:05 AM"},
        {"the same instant given in the computer's local time",
         QDateTime(QDate(2025, 3, 1), QTime(23, 5), Qt::LocalTime), "Sat Mar 1, 2025", "Sat Mar 1, 2025 · 9:05 AM"},
        {"the same instant given with an offset",
         QDateTime(QDate(2025, 3, 2), QTime(1, 5), QTimeZone(11 * 3600)), "Sat Mar 1, 2025",
         "Sat Mar 1, 2025 · 9:05 AM"},
        {"New Year in UTC is still the old year", utc(2025, 1, 1, 3, 0), "Tue Dec 31, 2024",
         "Tue Dec 31, 2024 · 10:00 PM"},
        {"before the spring change", utc(2025, 3, 9, 6, 30), "Sun Mar 9, 2025", "Sun Mar 9, 2025 · 1:30 AM"},
        {"after the spring change", utc(2025, 3, 9, 7, 30), "Sun Mar 9, 2025", "Sun Mar 9, 2025 · 3:30 AM"},
        {"midnight", utc(2025, 7, 4, 4, 0), "Fri Jul 4, 2025", "Fri Jul 4, 2025 · 12:00 AM"},
        {"noon", utc(2025, 7, 4, 16, 0), "Fri Jul 4, 2025", "Fri Jul 4, 2025 · 12:00 PM"},
        {"an unknown instant", QDateTime(), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MacDateText::day(c.instant, english).toStdString(), c.day);
        EXPECT_EQ(MacDateText::dayAndTime(c.instant, english).toStdString(), c.dayAndTime);
    }
}

TEST(MacDateText, NamesAndMarksComeFromTheUsersLocale)
{
    struct Case {
        QLocale locale;
        const char *day;
        const char *dayAndTime; // the locale's own AM/PM text, as it writes it
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "Sa. März 1, 2025", "Sa. März 1, 2025 · 9:05 AM"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "sáb mar 1, 2025", "sáb mar 1, 2025 · 9:05 a.\u00a0m."},
    };
    const QLocale saved;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        EXPECT_EQ(MacDateText::day(utc(2025, 3, 1, 14, 5)).toStdString(), c.day);
        EXPECT_EQ(MacDateText::dayAndTime(utc(2025, 3, 1, 14, 5)).toStdString(), c.dayAndTime);
    }
    QLocale::setDefault(saved);
}
