// How an e-mail address and an archive become database keys.
#include "gates/gate_keys.h"

#include <gtest/gtest.h>

// Pins the whole mapping from address to key. A change to it would file the same person under a
// new key, and records stored under the old one would no longer be found.
TEST(GateKeysTest, EmailKeysAreLowerCasedTrimmedOfSpacesAndKeepOnlyLettersAndNumbers)
{
    struct Case {
        const char *name;
        QString email;
        QString key;
    };
    // The second row loses its space and tab in front and its space and no-break space behind,
    // then "." and "@" turn into "_". The line break in the third row isn't trimmed but replaced,
    // hence the trailing "_". The symbol in the sixth row takes two UTF-16 units yet gives a
    // single "_", so the key has to be built by character, not by QChar.
    const Case cases[] = {
        {"plain", QStringLiteral("ann.lee@mail.example.com"), QStringLiteral("ann_lee_mail_example_com")},
        {"capitals and spaces", QStringLiteral(" \tAnn.Lee@Example.COM \u00a0"), QStringLiteral("ann_lee_example_com")},
        {"a line break stays", QStringLiteral("ann@example.com\n"), QStringLiteral("ann_example_com_")},
        {"accents and digits stay", QStringLiteral("Zoë+42@exämple.de"), QStringLiteral("zoë_42_exämple_de")},
        {"a letter with a combining accent is one letter", QStringLiteral("zoe\u0301@x.de"),
         QStringLiteral("zoe\u0301_x_de")},
        {"a symbol beyond the basic plane is one character", QStringLiteral("a\U0001F600b@x"), QStringLiteral("a_b_x")},
        {"empty", QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GateKeys::emailKey(c.email), c.key) << c.name;
}

// Unlike an e-mail key, an archive key is neither lower-cased nor trimmed: " a.b/c " keeps a "_"
// for the space at both ends.
TEST(GateKeysTest, ArchiveKeysKeepCaseHyphensAndUnderscores)
{
    struct Case {
        const char *name;
        QString text;
        QString key;
    };
    const Case cases[] = {
        {"an invite code is its own key", QStringLiteral("TAVR-ABCD-1234"), QStringLiteral("TAVR-ABCD-1234")},
        {"a Drive folder id", QStringLiteral("1aB_c-D9"), QStringLiteral("1aB_c-D9")},
        {"a space", QStringLiteral("TAVR-AB CD-1234"), QStringLiteral("TAVR-AB_CD-1234")},
        {"nothing is trimmed", QStringLiteral(" a.b/c "), QStringLiteral("_a_b_c_")},
        {"an address keeps its case", QStringLiteral("Ann.Lee@x.com"), QStringLiteral("Ann_Lee_x_com")},
        {"empty", QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GateKeys::archiveKey(c.text), c.key) << c.name;
}
