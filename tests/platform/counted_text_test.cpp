/*
 * Checks that a count gets the right noun form and the digit grouping of the given locale.
 */
#include "platform/counted_text.h"

#include <gtest/gtest.h>

TEST(CountedText, TheNounFitsTheCount)
{
    // Zero takes the plural. The locale affects only the digits: 12345 stays ungrouped in the C
    // locale and becomes 12,345 in US English.
    struct Case {
        qint64 count;
        QLocale locale;
        const char *text;
    } cases[] = {
        {0, QLocale::c(), "0 files"},
        {1, QLocale::c(), "1 file"},
        {2, QLocale::c(), "2 files"},
        {12345, QLocale::c(), "12345 files"},
        {12345, QLocale(QLocale::English, QLocale::UnitedStates), "12,345 files"},
        {1, QLocale(QLocale::German, QLocale::Germany), "1 file"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countedText(c.count, QStringLiteral("file"), QStringLiteral("files"), c.locale),
                  QString::fromUtf8(c.text))
            << c.count;
}
