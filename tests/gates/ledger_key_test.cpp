// The uploader's ledger entry and the seat check that reads it back name a
// contributor alike, whatever characters the address holds.
#include "gates/contributor_seats.h"
#include "send/upload_manifest.h"

#include <gtest/gtest.h>

TEST(LedgerKeyTest, TheSeatCheckReadsBackTheContributorTheLedgerEntryNames)
{
    struct Case {
        const char *name;
        QString email;
        QString contributor;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("Ann.Lee@mail.example"), QStringLiteral("ann_lee_mail_example")},
        {"a combining accent is one letter", QStringLiteral("Zoe\u0301@x.de"), QStringLiteral("zoe\u0301_x_de")},
        {"a symbol beyond the basic plane is one character", QStringLiteral("a\U0001F600b@x"),
         QStringLiteral("a_b_x")},
        {"a letter beyond the basic plane stays", QStringLiteral("\U0001D400nn@x"), QStringLiteral("\U0001D400nn_x")},
    };
    for (const Case &c : cases) {
        const QString entry = UploadManifest::entryId(QStringLiteral("20240610_213000"), c.email);
        // The seat check drops the stamp and its "_" and lower-cases the rest.
        EXPECT_EQ(entry.mid(16).toLower(), c.contributor) << c.name;
        EXPECT_EQ(ContributorSeats::contributorKey(c.email), c.contributor) << c.name;
    }
}
