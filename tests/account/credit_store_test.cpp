// The photo credit: cleaning what the user typed, the public credit line, and
// loading and saving the user's record against the stand-in cloud.
#include "account/credit_store.h"

#include "account_fixture.h"

#include <gtest/gtest.h>

namespace {

class CreditStoreTest : public AccountFixture {
protected:
    // The path uses the record key, not the uid: "uid-alice" is stored under "uid_alice". The
    // result is a JSON null while no record exists, which the tests use to show that nothing was
    // written.
    QJsonValue aliceRecord() const { return cloud->databaseAt(QStringLiteral("credit_profiles/uid_alice")); }

    void seedAlice(const QJsonObject &record)
    {
        cloud->seed(QJsonObject{{QStringLiteral("credit_profiles"), QJsonObject{{QStringLiteral("uid_alice"), record}}}});
    }

    // Declared in the derived class, so it is built after the fixture's database and clock and
    // destroyed before them.
    CreditStore store{database, clock};
};

// Pairs typed text with the handle normalizeHandle makes of it, covering links, stray "@" signs,
// blanks and the length limit.
TEST(CreditStoreRules, HandlesAreReducedToTheBareHandle)
{
    const QString seventy(70, u'h');
    // The order of steps shows in the results. "  @@jane doe  " loses its outer blanks, then the
    // leading "@" signs, then the inner blank, giving "janedoe". In "@ @jane" the blank shields
    // the second "@", which therefore stays. Text from a host that isn't recognised is not cut at
    // all, not even at "#".
    const struct {
        QString typed;
        QString handle;
    } cases[] = {
        {QStringLiteral("https://www.Instagram.com/Jane.Doe/?hl=en"), QStringLiteral("Jane.Doe")},
        {QStringLiteral("INSTAGRAM.COM/jane"), QStringLiteral("jane")},
        {QStringLiteral("https://www.tiktok.com/@jane.doe?lang=en"), QStringLiteral("jane.doe")},
        {QStringLiteral("  @@jane doe  "), QStringLiteral("janedoe")},
        {QStringLiteral("instagram.com/"), QString()},
        {QStringLiteral("@ @jane"), QStringLiteral("@jane")},
        {QStringLiteral("x.com/jane#top"), QStringLiteral("x.com/jane#top")},
        {seventy, QString(60, u'h')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreditStore::normalizeHandle(c.typed), c.handle) << c.typed.toStdString();
}

TEST(CreditStoreRules, RecordKeysAreLowerCaseLettersDigitsAndUnderscores)
{
    // Letters are lowered first, then "-" and "." each become "_", while digits stay. Blanks are
    // replaced in the same way and not trimmed, as the next check shows.
    EXPECT_EQ(CreditStore::recordKey(QStringLiteral("Uid-Alice.42")), u"uid_alice_42");
    EXPECT_EQ(CreditStore::recordKey(QStringLiteral(" ab")), u"_ab");
    // One "_" per character as the reader sees it: an accented letter is one.
    EXPECT_EQ(CreditStore::recordKey(QStringLiteral("e\u0301x")), u"_x");
}

TEST_F(CreditStoreTest, TheCreditLineShowsHandlesBeforeTheName)
{
    // The name is used only when neither handle is left after cleaning. "tiktok.com/@jd" is
    // cleaned to "jd" and shown as "@jd", while "@@" and "@" clean to nothing and so don't count
    // as a credit.
    const struct {
        const char *name;
        const char *ig;
        const char *tiktok;
        const char *line;
        bool any;
    } cases[] = {
        {" Jane Doe ", "", "", "Jane Doe", true},
        {"Jane", "@jane", "", "@jane (IG)", true},
        {"Jane", "jane", "tiktok.com/@jd", "@jane (IG) \u00B7 @jd (TikTok)", true},
        {"   ", "@@", "@", "", false},
    };
    // One store serves all cases, so each case sets all three fields; a field left out would still
    // hold the previous case's text.
    for (const auto &c : cases) {
        store.setName(QString::fromUtf8(c.name));
        store.setIg(QString::fromUtf8(c.ig));
        store.setTiktok(QString::fromUtf8(c.tiktok));
        EXPECT_EQ(store.creditLine(), QString::fromUtf8(c.line)) << c.name << c.ig;
        EXPECT_EQ(store.hasAnyCredit(), c.any) << c.name << c.ig;
    }
}

// Follows one record through save, an unchanged second save, a load into another store and a save
// from there.
TEST_F(CreditStoreTest, SavingWritesTheCleanedValuesOnceAndLoadingReadsThemBack)
{
    // updatedAt comes from this clock, so fixing it lets the whole record be compared exactly.
    clock.set(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    // The blanks are trimmed before the cut, so the 100 letters become 80 letters and none of the
    // 80 places goes to a blank.
    store.setName(QStringLiteral("  ") + QString(100, u'n'));
    store.setIg(QStringLiteral("instagram.com/jane?x=1"));
    store.setTiktok(QStringLiteral("@jd"));
    ASSERT_TRUE(runTask(store.save(QStringLiteral("uid-alice"), true)));

    EXPECT_EQ(aliceRecord(), QJsonValue(QJsonObject{{QStringLiteral("name"), QString(80, u'n')},
                                                    {QStringLiteral("ig"), QStringLiteral("jane")},
                                                    {QStringLiteral("tiktok"), QStringLiteral("jd")},
                                                    {QStringLiteral("credit"), true},
                                                    {QStringLiteral("updatedAt"), QStringLiteral("2026-03-04T05:06:07Z")}}));
    EXPECT_FALSE(store.saving());
    EXPECT_FALSE(store.error());
    // The fields keep what the user typed; an unchanged second save sends nothing.
    EXPECT_EQ(store.ig(), u"instagram.com/jane?x=1");
    // Empties the request log, which still holds the first save's PUT. Both later counts of 0
    // start from here, so the second one covers the reader's save too.
    cloud->clearRequests();
    EXPECT_TRUE(runTask(store.save(QStringLiteral("uid-alice"), true)));
    EXPECT_EQ(requestCount(QStringLiteral("PUT")), 0);

    // A new store knows nothing of the earlier save, so what it shows must have come from the
    // cloud.
    CreditStore reader{database, clock};
    runTask(reader.load(QStringLiteral("uid-alice")));
    EXPECT_EQ(reader.name(), QString(80, u'n'));
    EXPECT_EQ(reader.ig(), u"@jane");
    EXPECT_EQ(reader.tiktok(), u"@jd");
    EXPECT_TRUE(reader.credit());
    EXPECT_TRUE(reader.hadSaved());
    // Saving straight after the load finds nothing to write: the shown "@" is cleaned off again.
    EXPECT_TRUE(runTask(reader.save(QStringLiteral("uid-alice"), false)));
    EXPECT_EQ(requestCount(QStringLiteral("PUT")), 0);
}

TEST_F(CreditStoreTest, AStoredRecordIsReadLenientlyAndOnlyOncePerUser)
{
    // The name has the wrong type, tiktok is missing and credit is a text. The texts fall back to
    // empty and credit to true, while the usable handle is still read.
    seedAlice(QJsonObject{{QStringLiteral("name"), 7}, {QStringLiteral("ig"), QStringLiteral("jane")},
                          {QStringLiteral("credit"), QStringLiteral("no")}});
    runTask(store.load(QStringLiteral("uid-alice")));
    EXPECT_EQ(store.name(), u"");
    EXPECT_EQ(store.ig(), u"@jane");
    EXPECT_EQ(store.tiktok(), u"");
    EXPECT_TRUE(store.credit());
    EXPECT_TRUE(store.hadSaved());

    // Drops the first load's GET from the log. The final count of 1 also starts here, and since
    // the repeated load adds nothing, that one request belongs to the second store.
    cloud->clearRequests();
    runTask(store.load(QStringLiteral("uid-alice")));
    EXPECT_EQ(requestCount(QStringLiteral("GET"), QStringLiteral("/credit_profiles")), 0);

    // A failed first load is not retried either, and leaves the fields alone.
    CreditStore other{database, clock};
    other.setName(QStringLiteral("typed"));
    // An injected fault answers a single request, so a retry would reach the seeded record and
    // replace "typed". The name staying as it was shows that the second load sent nothing.
    cloud->injectFault(Fault::reply(QStringLiteral("/credit_profiles/uid_alice.json"), 503));
    runTask(other.load(QStringLiteral("uid-alice")));
    runTask(other.load(QStringLiteral("uid-alice")));
    EXPECT_EQ(other.name(), u"typed");
    EXPECT_FALSE(other.hadSaved());
    EXPECT_EQ(requestCount(QStringLiteral("GET"), QStringLiteral("/credit_profiles")), 1);
}

// Switching credit off is not enough to create a record: with all texts empty and nothing stored,
// save reports success without a PUT.
TEST_F(CreditStoreTest, BlankFieldsOfAUserWithoutARecordWriteNothing)
{
    store.setCredit(false);
    EXPECT_TRUE(runTask(store.save(QStringLiteral("uid-alice"), true)));
    EXPECT_TRUE(aliceRecord().isNull());
    EXPECT_EQ(requestCount(QStringLiteral("PUT")), 0);
}

TEST_F(CreditStoreTest, EmailLikeCreditsAreRefusedOnlyWhileCreditIsOn)
{
    // Credit has not been set here, so the refusal also shows that a new store starts with it on.
    store.setName(QStringLiteral("Jane jane@example.com"));
    EXPECT_FALSE(runTask(store.save(QStringLiteral("uid-alice"), true)));
    EXPECT_EQ(store.error(), CreditStore::emailRefusedText);
    EXPECT_TRUE(aliceRecord().isNull());

    // The same name now goes through, because the email check applies only when a credit would be
    // shown. The successful save also clears the earlier error.
    store.setCredit(false);
    EXPECT_TRUE(runTask(store.save(QStringLiteral("uid-alice"), true)));
    EXPECT_FALSE(store.error());
    EXPECT_EQ(aliceRecord().toObject().value(QStringLiteral("credit")), QJsonValue(false));
}

// The second argument of save chooses the error text: true gives the one for a held-back upload,
// false the plain one.
TEST_F(CreditStoreTest, AFailedWriteSaysWhetherAnUploadWasHeldBackAndIsTriedAgain)
{
    store.setName(QStringLiteral("Jane"));
    cloud->injectFault(Fault::reply(QStringLiteral("/credit_profiles/uid_alice.json"), 500));
    EXPECT_FALSE(runTask(store.save(QStringLiteral("uid-alice"), true)));
    EXPECT_EQ(store.error(), CreditStore::uploadSaveFailedText);
    EXPECT_FALSE(store.saving());

    cloud->injectFault(Fault::reply(QStringLiteral("/credit_profiles/uid_alice.json"), 500));
    EXPECT_FALSE(runTask(store.save(QStringLiteral("uid-alice"), false)));
    EXPECT_EQ(store.error(), CreditStore::saveFailedText);

    // Nothing was edited since the failed saves, yet this one must write. A failed write may not
    // be remembered as saved, or the unchanged-values shortcut would skip it.
    EXPECT_TRUE(runTask(store.save(QStringLiteral("uid-alice"), false)));
    EXPECT_EQ(aliceRecord().toObject().value(QStringLiteral("name")), QJsonValue(QStringLiteral("Jane")));
}

// Empty fields are written here, unlike for a user without a record, because the loaded name would
// otherwise stay in the cloud.
TEST_F(CreditStoreTest, ClearingALoadedCreditWritesEmptyTexts)
{
    seedAlice(QJsonObject{{QStringLiteral("name"), QStringLiteral("Jane")}, {QStringLiteral("credit"), true}});
    runTask(store.load(QStringLiteral("uid-alice")));
    // clear resets hadSaved but the next save still writes, so that flag can't be what decides
    // whether there is something to send.
    store.clear();
    EXPECT_FALSE(store.hadSaved());
    ASSERT_TRUE(runTask(store.save(QStringLiteral("uid-alice"), false)));
    const QJsonObject record = aliceRecord().toObject();
    EXPECT_EQ(record.value(QStringLiteral("name")), QJsonValue(QString()));
    EXPECT_EQ(record.value(QStringLiteral("ig")), QJsonValue(QString()));
}

TEST_F(CreditStoreTest, UsersReadAndWriteOnlyTheirOwnRecord)
{
    seedAlice(QJsonObject{{QStringLiteral("name"), QStringLiteral("Jane")}});
    // The database client asks the session for its token, so from here on requests carry Bob's,
    // whatever uid is passed to the store.
    signIn(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
    runTask(store.load(QStringLiteral("uid-alice")));
    EXPECT_EQ(store.name(), u"");

    store.setName(QStringLiteral("Bob"));
    // The uid passed in names Alice's record but the token is Bob's, so the write fails and her
    // name stays. The same text is then accepted under his own uid.
    EXPECT_FALSE(runTask(store.save(QStringLiteral("uid-alice"), false)));
    EXPECT_EQ(aliceRecord().toObject().value(QStringLiteral("name")), QJsonValue(QStringLiteral("Jane")));
    EXPECT_TRUE(runTask(store.save(QStringLiteral("uid-bob"), false)));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("credit_profiles/uid_bob/name")), QJsonValue(QStringLiteral("Bob")));
}

} // namespace
