// The seat and ban reads, and the seat check, against the stand-in: the
// client's check and the stand-in's upload pass must reach the same answer.
#include "gates/contributor_seats.h"
#include "gates/gate_keys.h"

#include "gate_harness.h"
#include "platform/json_codec.h"
#include "support/json_text.h"
#include "support/run_task.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

const QString kFolder = QStringLiteral("folder-open");
const QString kOwner = QStringLiteral("Olga@loomvale.test");
const QString kCarl = QStringLiteral("Carl@loomvale.test");
const QString kCarlBan = QStringLiteral("/archive_config/folder-open/banned/carl_loomvale_test.json");

using Verdict = ContributorSeats::Verdict;
// A default-made verdict has to mean "may upload", because the passing cases compare both its kind
// and its limit with this one.
const Verdict kPasses{};
const Verdict kBanned{Verdict::Kind::Banned};
// The limit is the one that decided, so a case can tell whether the owner's seats or the archive's
// cap turned the user away.
Verdict full(qint64 limit)
{
    return {Verdict::Kind::SeatsFull, limit};
}

// One archive whose owner has connected Drive, as the upload pass needs.
QJsonObject archiveTree()
{
    // The folder and owner here must match kFolder and kOwner: the client is asked by folder and
    // the upload pass by invite code, and both have to end at the same archive.
    return jsonObject(R"({
      "invites": {"TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air",
                                     "ownerEmail": "Olga@loomvale.test", "driveFolderId": "folder-open", "events": []}},
      "backend": {"owners": {"olga_loomvale_test": {"drive": true, "uid": "o1"}}}
    })");
}

// "a/b/c": value entries set into the tree.
QJsonObject patched(QJsonObject tree, const QJsonObject &changes)
{
    // Takes each path apart and walks down from the root. For
    // "archive_config/folder-open/contributorCap": 1 it goes through two objects and sets the 1 in
    // the innermost.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QStringList keys = it.key().split(u'/');
        // A std::function is used because the lambda calls itself and needs a name to do so.
        std::function<QJsonValue(const QJsonValue &, qsizetype)> setAt = [&](const QJsonValue &node, qsizetype i) {
            // Works on a copy, so the changed object has to be returned and inserted into its
            // parent all the way up. A missing step converts to an empty object, which is how new
            // branches come into being.
            QJsonObject object = node.toObject();
            object.insert(keys.at(i), i + 1 == keys.size() ? QJsonValue(it.value()) : setAt(object.value(keys.at(i)), i + 1));
            return QJsonValue(object);
        };
        tree = setAt(tree, 0).toObject();
    }
    return tree;
}

// A ledger with one entry for each contributor named.
QJsonObject ledger(const QStringList &contributors)
{
    QJsonObject entries;
    // The index becomes the two seconds digits, so index 7 gives "20240501_120007_" and then the
    // name. That stamp is 16 characters long, the length the seat count cuts off, and different
    // indexes keep the keys apart.
    for (qsizetype i = 0; i < contributors.size(); ++i)
        entries.insert(QStringLiteral("20240501_1200%1_").arg(i, 2, 10, QLatin1Char('0')) + contributors.at(i),
                       QJsonObject{{QStringLiteral("totalFiles"), 1}});
    return QJsonObject{{QStringLiteral("manifest_ledger/folder-open"), entries}};
}

// Merges the top level only, which is enough because the keys are whole paths. Where both sides
// have the same path, b wins.
QJsonObject merged(QJsonObject a, const QJsonObject &b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// The names are already in key form, so they can go straight into a ledger key.
QStringList others(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("fan%1_loomvale_test").arg(i));
    return names;
}

class ContributorSeatsTest : public GateRecordsTest {
protected:
    void SetUp() override
    {
        GateRecordsTest::SetUp();
        cloud->setAdmins({kAdmin});
        signIn(QStringLiteral("c1"), kCarl);
    }
    // Starts from a fresh archive tree every time, so a ban or cap from one case can't leak into
    // the next.
    void seed(const QJsonObject &changes) { cloud->seed(patched(archiveTree(), changes)); }

    // What the stand-in's upload pass answers the user: "" when it opens one.
    QString uploadPassRefusal(const QString &uid, const QString &email)
    {
        QJsonObject body = jsonObject(R"({"code": "TAVR-OPEN-0001", "eventFolderName": "2024-05-01 Open Air",
                                          "fileMeta": {"name": "IMG_1.jpg", "mime": "image/jpeg", "size": 5}})");
        // The contributor in the body and the minted token name the same person, so the answer
        // depends on seats and bans and not on a mismatch of identity.
        body.insert(QStringLiteral("contributor"), QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("email"), email}});
        body.insert(QStringLiteral("token"), cloud->mintToken(uid, email));
        HttpRequest request;
        request.method = "POST";
        request.url = appendEncodedPath(cloud->functionsUrl(), "requestUploadPass");
        request.jsonBody(body);
        const HttpResponse reply = runTask(http.send(std::move(request)));
        if (reply.status == 200)
            return QString();
        // A failure without a readable error text becomes "status N", so it can't be mistaken for
        // the empty string that means a pass.
        return reply.json().value_or(QJsonValue()).toObject().value(QStringLiteral("error")).toString(
            QStringLiteral("status %1").arg(reply.status));
    }

    ContributorSeats seats{records, {kAdmin}};
};

} // namespace

// The order of the rules shows in the cases: administrators and the owner pass first, then a ban
// refuses, then a contributor who already has a seat keeps it, and last the seats taken are held
// against the limit.
TEST_F(ContributorSeatsTest, TheClientsSeatCheckAndTheUploadPassAgree)
{
    struct Case {
        const char *name;
        QJsonObject changes;
        Verdict verdict;
        QString user = kCarl;
        bool isOwner = false;
    };
    const QJsonObject capOne = jsonObject(R"({"archive_config/folder-open/contributorCap": 1})");
    // The owner's seats outrank the cap: with 2 seats, a cap of 5 and two others, the answer is
    // full at 2. Unusable seats, null or 7.5, fall back to the cap of 1. An unusable cap, 2.5 or
    // the text "1", falls back to the default 10, so three others still leave room. A cap of 0 is
    // a real limit and refuses even in an empty archive. Being full means taken seats reach the
    // limit: nine of ten pass, ten don't.
    const Case cases[] = {
        {"an empty archive", {}, kPasses},
        {"a ban", jsonObject(R"({"archive_config/folder-open/banned/carl_loomvale_test": true})"), kBanned},
        {"a ban stored as false is still an entry",
         jsonObject(R"({"archive_config/folder-open/banned/carl_loomvale_test": false})"), kBanned},
        {"another contributor's ban", jsonObject(R"({"archive_config/folder-open/banned/fan0_loomvale_test": true})"),
         kPasses},
        {"the last seat taken", merged(capOne, ledger({QStringLiteral("ann_loomvale_test")})), full(1)},
        {"a contributor already seated", merged(capOne, ledger({QStringLiteral("ann_loomvale_test"), QStringLiteral("carl_loomvale_test")})),
         kPasses},
        {"seated under other capitals", merged(capOne, ledger({QStringLiteral("ann_loomvale_test"), QStringLiteral("CARL_loomvale_test")})),
         kPasses},
        {"the owner holds no seat", merged(capOne, ledger({QStringLiteral("olga_loomvale_test")})), kPasses},
        {"ten others fill the default cap", ledger(others(10)), full(10)},
        {"nine others leave a seat", ledger(others(9)), kPasses},
        {"a cap of 0", jsonObject(R"({"archive_config/folder-open/contributorCap": 0})"), full(0)},
        {"a fractional cap counts as none", merged(jsonObject(R"({"archive_config/folder-open/contributorCap": 2.5})"), ledger(others(3))),
         kPasses},
        {"a cap written as text counts as none", merged(jsonObject(R"({"archive_config/folder-open/contributorCap": "1"})"), ledger(others(3))),
         kPasses},
        {"the owner's seats come before the cap",
         merged(jsonObject(R"({"archive_config/folder-open/contributorCap": 5, "subscriptions/olga_loomvale_test": {"tier": "solo", "seats": 2}})"),
                ledger(others(2))),
         full(2)},
        {"an unlimited tier", merged(jsonObject(R"({"subscriptions/olga_loomvale_test": {"tier": "unlimited", "seats": 1}})"), merged(capOne, ledger(others(4)))),
         kPasses},
        {"seats written as null are left out, so the cap decides",
         merged(jsonObject(R"({"subscriptions/olga_loomvale_test": {"tier": "solo", "seats": null}})"), merged(capOne, ledger(others(4)))),
         full(1)},
        {"fractional seats leave the cap", merged(jsonObject(R"({"subscriptions/olga_loomvale_test": {"tier": "solo", "seats": 7.5}})"), merged(capOne, ledger(others(1)))),
         full(1)},
        {"the owner of a full archive", merged(capOne, ledger(others(3))), kPasses, kOwner, true},
        {"an administrator, banned, in a full archive",
         merged(jsonObject(R"({"archive_config/folder-open/banned/ada_loomvale_test": true})"), merged(capOne, ledger(others(3)))),
         kPasses, kAdmin},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed(c.changes);
        // Each user gets a uid made from their address key, and the upload pass below must be
        // asked with the same one.
        signIn(QStringLiteral("u-") + GateKeys::emailKey(c.user), c.user);
        ContributorSeats::Query query;
        query.archiveFolderId = kFolder;
        query.ownerEmail = kOwner;
        query.userEmail = c.user;
        // The caller states ownership; the check is not asked to work it out from the two
        // addresses.
        query.isOwner = c.isOwner;
        const Verdict verdict = runTask(seats.check(query));
        EXPECT_EQ(verdict.kind, c.verdict.kind);
        EXPECT_EQ(verdict.seatLimit, c.verdict.seatLimit);

        // Translates the client's verdict into the error text of the upload pass. The verdict was
        // compared with the table just above, so agreement here ties all three together.
        const QString expected = verdict.kind == Verdict::Kind::Banned      ? QStringLiteral("contributor_banned")
                                 : verdict.kind == Verdict::Kind::SeatsFull ? QStringLiteral("seats_full")
                                                                            : QString();
        EXPECT_EQ(uploadPassRefusal(QStringLiteral("u-") + GateKeys::emailKey(c.user), c.user), expected);
    }
}

// A ban needs an entry that was actually read. Whatever goes wrong with the read counts as not
// banned, so a network failure doesn't lock contributors out.
TEST_F(ContributorSeatsTest, OnlyAnExistingBanEntryBans)
{
    struct Case {
        const char *name;
        const char *stored; // the entry, or nullptr for none
        std::optional<Fault> fault;
        bool banned;
    };
    // The 503 case carries "true" in its body and the dropped case has a true stored, yet neither
    // bans: the failed read decides, not the data behind it. An object with a reason bans just as
    // true does.
    const Case cases[] = {
        {"no entry", nullptr, std::nullopt, false},
        {"true", "true", std::nullopt, true},
        {"a reason", R"({"reason": "spam"})", std::nullopt, true},
        {"refused", nullptr, Fault::reply(kCarlBan, 401, QStringLiteral(R"({"error": "Permission denied"})")), false},
        {"a server error", nullptr, Fault::reply(kCarlBan, 503, QStringLiteral("true")), false},
        {"an empty answer", nullptr, Fault::reply(kCarlBan, 200), false},
        {"not JSON", nullptr, Fault::reply(kCarlBan, 200, QStringLiteral("banned?")), false},
        {"no answer", "true", dropped(kCarlBan), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored. Cases without an entry seed nothing, so an old ban
        // would otherwise remain.
        cloud->reset();
        if (c.stored)
            seed(QJsonObject{{QStringLiteral("archive_config/folder-open/banned/carl_loomvale_test"), json(c.stored)}});
        if (c.fault)
            cloud->injectFault(*c.fault);
        // The spaces and the capital are part of the test: the address must still lead to the key
        // carl_loomvale_test.
        EXPECT_EQ(runTask(seats.isBanned(kFolder, QStringLiteral(" Carl@Loomvale.test "))), c.banned);
    }
}

// The two reads fall back differently: without usable seats the owner has no limit of their own
// and gets no value, while an unusable cap becomes 10.
TEST_F(ContributorSeatsTest, SeatReadsGiveTheirFixedResultsWhenNothingReadable)
{
    struct Case {
        const char *name;
        const char *changes;
        std::optional<qint64> ownerLimit;
        qint64 cap;
    };
    // The tier "unlimited" wins over its stored 3 seats, but the spelling counts: "Unlimited" is
    // not recognised and, with no seats stored, gives no value. A stored cap of 0 stays 0 and is
    // not mistaken for a missing one.
    const Case cases[] = {
        {"nothing stored", "{}", std::nullopt, 10},
        {"seats", R"({"subscriptions/olga_loomvale_test": {"tier": "solo", "seats": 3}})", 3, 10},
        {"unlimited", R"({"subscriptions/olga_loomvale_test": {"tier": "unlimited", "seats": 3}})",
         ContributorSeats::noSeatLimit, 10},
        {"a tier with a capital", R"({"subscriptions/olga_loomvale_test": {"tier": "Unlimited"}})", std::nullopt, 10},
        {"an empty subscription", R"({"subscriptions/olga_loomvale_test": {}})", std::nullopt, 10},
        {"seats as text", R"({"subscriptions/olga_loomvale_test": {"seats": "3"}})", std::nullopt, 10},
        {"a cap", R"({"archive_config/folder-open/contributorCap": 25})", std::nullopt, 25},
        {"a cap of 0", R"({"archive_config/folder-open/contributorCap": 0})", std::nullopt, 0},
        {"a cap as text", R"({"archive_config/folder-open/contributorCap": "25"})", std::nullopt, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed(jsonObject(c.changes));
        EXPECT_EQ(runTask(seats.ownerSeatLimit(kOwner)), c.ownerLimit);
        EXPECT_EQ(runTask(seats.contributorCap(kFolder)), c.cap);
    }

    cloud->clearRequests();
    // Without an owner address there is no subscription to look up, so no request may be sent.
    EXPECT_EQ(runTask(seats.ownerSeatLimit(std::nullopt)), std::nullopt);
    EXPECT_EQ(runTask(seats.ownerSeatLimit(QString())), std::nullopt);
    EXPECT_EQ(cloud->requests().size(), 0);

    // The body 7 would be a valid cap, so getting 10 shows that an error reply's content is
    // ignored.
    cloud->injectFault(Fault::reply(QStringLiteral("*"), 503, QStringLiteral("7")));
    EXPECT_EQ(runTask(seats.contributorCap(kFolder)), 10);
}

TEST_F(ContributorSeatsTest, ContributorKeysAreTheLedgerKeysAfterTheirStampReadShallow)
{
    // "Ann_x_com" and "ann_x_com" become one contributor, and the last key is a bare stamp that
    // names nobody, so four entries yield two keys.
    seed(jsonObject(R"({"manifest_ledger/folder-open": {
        "20240501_120000_Ann_x_com": {"totalFiles": 1, "items": ["big"]},
        "20240502_120000_ann_x_com": {"totalFiles": 2},
        "20240503_120000_b": {"totalFiles": 1},
        "20240504_120000_": {"totalFiles": 1}}})"));
    EXPECT_EQ(runTask(seats.contributorKeys(kFolder)), (QSet<QString>{QStringLiteral("ann_x_com"), QStringLiteral("b")}));
    const QJsonArray sent = cloud->requests();
    // Guards the access to the first request below, and also shows that one read is enough.
    ASSERT_EQ(sent.size(), 1);
    // A shallow read returns the keys without their contents, so the item lists of a large ledger
    // are not downloaded just to count people.
    EXPECT_EQ(sent.first()[u"query"].toString(), QStringLiteral("shallow=true"));

    cloud->reset();
    EXPECT_TRUE(runTask(seats.contributorKeys(kFolder)).isEmpty());
}

// A seat is a contributor of the ledger, named by the entry key after its
// 16-character stamp, and the owner (keyed by the lower-cased address) never
// takes one.
TEST(SeatCountTest, SeatsAreTheLedgersContributorsAfterTheirStampsLessTheOwner)
{
    struct Case {
        const char *name;
        QStringList entryKeys;
        std::optional<QString> ownerEmail;
        qsizetype seats;
    };
    // The capitals and the dot matter: the address becomes the key olga_m_loomvale_test, which is
    // what the ledger entries are compared with.
    const QString owner = QStringLiteral("Olga.M@Loomvale.test");
    const Case cases[] = {
        {"an empty ledger", {}, owner, 0},
        {"two contributors", {QStringLiteral("20240501_120000_ann_x_com"), QStringLiteral("20240501_130000_bob_x_com")}, owner, 2},
        {"one contributor's uploads on two days",
         {QStringLiteral("20240501_120000_ann_x_com"), QStringLiteral("20240502_090000_ANN_x_com")}, owner, 1},
        {"the owner's own uploads", {QStringLiteral("20240501_120000_olga_m_loomvale_test"), QStringLiteral("20240501_120000_ann_x_com")}, owner, 1},
        {"the owner's key as an upload of another case wrote it",
         {QStringLiteral("20240501_120000_OLGA_M_loomvale_test")}, owner, 0},
        // Sharing the stamp says nothing: the contributor follows it.
        {"two contributors in the same second",
         {QStringLiteral("20240501_120000_ann_x_com"), QStringLiteral("20240501_120000_bob_x_com")}, owner, 2},
        {"an entry of the stamp alone", {QStringLiteral("20240501_120000_"), QStringLiteral("short")}, owner, 0},
        {"no owner address", {QStringLiteral("20240501_120000_olga_m_loomvale_test")}, std::nullopt, 1},
        {"the owner's unmapped address is no key",
         {QStringLiteral("20240501_120000_olga.m@loomvale.test")}, owner, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject ledger;
        for (const QString &key : c.entryKeys)
            ledger.insert(key, QJsonObject{{QStringLiteral("totalFiles"), 1}});
        // Both steps are static and work on plain data, so no cloud is needed: first the keys are
        // cut out and folded into a set, then the owner is left out of the count.
        EXPECT_EQ(ContributorSeats::seatsTaken(ContributorSeats::ledgerContributorKeys(ledger), c.ownerEmail), c.seats);
    }
}
