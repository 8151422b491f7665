#include "invites/invite_codes.h"
#include "platform/database_path.h"
#include "platform/invite_code_letters.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(InviteCodesTest, NormalisationUpperCasesAndTrimsSpacesButNotLineBreaks)
{
    struct Case {
        QString typed;
        QString sent;
    };
    const Case cases[] = {
        {QStringLiteral("  tavr-abcd-1234\t"), QStringLiteral("TAVR-ABCD-1234")},
        {QStringLiteral("\u00A0tavr-noël-0042\u2003"), QStringLiteral("TAVR-NOËL-0042")},
        {QStringLiteral("TAVR-ABCD-1234\n"), QStringLiteral("TAVR-ABCD-1234\n")},
        {QStringLiteral("   "), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InviteCodes::normalized(c.typed), c.sent) << c.typed.toStdString();
}

TEST(InviteCodesTest, LetterGroupComesFromTheArchiveName)
{
    struct Case {
        QString name;
        QString letters;
    };
    const Case cases[] = {
        {QStringLiteral("Al"), QStringLiteral("ALXX")},
        {QStringLiteral("My Big Day"), QStringLiteral("MYBI")},
        {QStringLiteral("Summer Tour"), QStringLiteral("SUMM")},
        {QStringLiteral("2024"), QStringLiteral("XXXX")},
        {QStringLiteral("  !? "), QStringLiteral("XXXX")},
        {QStringLiteral("Noël"), QStringLiteral("NOËL")},
        {QStringLiteral("Noe\u0308l"), QStringLiteral("NOE\u0308L")}, // the combining mark stays with its letter
        {QStringLiteral("Straße"), QStringLiteral("STRA")},
        {QStringLiteral("Αθήνα 2024"), QStringLiteral("ΑΘΉΝ")},
        {QStringLiteral("東京 Live"), QStringLiteral("東京LI")},
        {QStringLiteral("ĸalle"), QStringLiteral("ĸALL")},          // a letter without an upper case
        {QStringLiteral("ⓐⓑ"), QStringLiteral("ⒶⒷXX")},             // alphabetic symbols count as letters
        {QStringLiteral("A\n\u05B0B"), QStringLiteral("A\u05B0BXX")}, // a mark joins the letter it lands on
    };
    for (const Case &c : cases) {
        const QString code = InviteCodes::generate(c.name);
        EXPECT_EQ(code.left(5), u"TAVR-") << code.toStdString();
        EXPECT_EQ(code.mid(5, code.size() - 10), c.letters) << c.name.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^-[0-9]{4}$")).match(code.right(5)).hasMatch());
        // Every code made can be sent as a record's path segment.
        EXPECT_TRUE(SegmentGrammar::isInviteCode(code)) << code.toStdString();
    }
}

TEST(InviteCodesTest, EmptyNameDrawsLettersWithoutIAndO)
{
    QSet<QChar> seen;
    for (int i = 0; i < 500; ++i) {
        const QString code = InviteCodes::generate(QString());
        ASSERT_EQ(code.size(), 14);
        EXPECT_TRUE(SegmentGrammar::isInviteCode(code)) << code.toStdString();
        for (const QChar letter : code.mid(5, 4))
            seen.insert(letter);
    }
    EXPECT_FALSE(seen.contains(u'I'));
    EXPECT_FALSE(seen.contains(u'O'));
    EXPECT_EQ(seen.size(), 24);
}


TEST(InviteCodesTest, EveryLetterGroupMadeIsOneTheCodeGrammarAccepts)
{
    // Names of one character, for every scalar of the planes that hold
    // scripts and marks (the ideograph planes 2 and 3 repeat plane 0's kind),
    // and names whose letters join differently once put side by side.
    QStringList names = {QStringLiteral("\u1100 \u1161"), QStringLiteral("\u0D4E"), QStringLiteral("a\u0D4E"),
                         QStringLiteral("\u0345ab"), QStringLiteral("\U0001D41A\U0001D41B"),
                         QStringLiteral("\U00020000\U0003134A")};
    for (char32_t scalar = 1; scalar < 0xE01F0; ++scalar) {
        if (scalar == 0x20000)
            scalar = 0xE0000;
        if (scalar < 0xD800 || scalar > 0xDFFF)
            names.append(QString::fromUcs4(&scalar, 1));
    }
    for (const QString &name : names) {
        const QString group = InviteCodeLetters::groupFromName(name);
        ASSERT_TRUE(InviteCodeLetters::isGroup(group)) << "name U+" << std::hex << name.toUcs4().constFirst();
    }
    const QString code = InviteCodes::generate(QStringLiteral("ĸalle"));
    EXPECT_TRUE(SegmentGrammar::isInviteCode(code)) << code.toStdString();
}
