/*
 * Builds cards for extremely long archive names and checks, without showing them, that their size
 * stays bounded while the tool tip keeps the whole name.
 */
#include "app/archive_card.h"
#include "kit/others_text.h"

#include <gtest/gtest.h>

TEST(ArchiveCardWidget, ALongNameWrapsToThreeLinesAndIsWholeInTheToolTip)
{
    struct Case {
        const char *name;
        QString archiveName;
    } cases[] = {
        {"one word of ten thousand letters", QString(10'000, u'W')},
        {"two thousand words", QStringLiteral("word ").repeated(2000)},
    };
    Archive shortName;
    shortName.name = QStringLiteral("Harbour Lights");
    // Measuring a card with a short name makes the height limit below follow the font.
    const int oneLine = ArchiveCard(shortName).heightForWidth(260);
    for (const Case &c : cases) {
        Archive archive;
        archive.name = c.archiveName;
        const ArchiveCard card(archive);
        EXPECT_LT(card.heightForWidth(260), 2 * oneLine) << c.name;
        EXPECT_LT(card.minimumSizeHint().width(), 300) << c.name;
        EXPECT_EQ(card.toolTip(), plainToolTip(isolatedText(c.archiveName))) << c.name;
    }
}
