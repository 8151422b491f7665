// One computer, two accounts: whichever way Bea's session follows Ada's,
// nothing of Ada's is shown, kept on this computer or written into Bea's
// cloud record.
#include "root_fixture.h"

#include "account/session_lifecycle.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/http_client.h"
#include "platform/user_defaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the whole program for two people on one computer and checks that nothing of Ada's data
// reaches Bea. The cloud is seeded with a similar set of data for both, whose texts carry their
// owner's mark. One parameterized test then takes a different road from Ada's session to Bea's in
// each instance. It waits until the lists show Bea's data alone, and searches the settings file
// and Bea's cloud record for Ada's mark. The settings and the keychain outlive the program's root,
// so a restart finds what the last run left.
struct Person {
    QString uid;
    QString name;
    QString email;
    // A word put into the person's archive, event, upload, friend and notice, so that a plain text
    // search tells whose they are. Neither mark may contain the other.
    QString mark;
    QString code;

    // The account in the form that signInAs takes.
    QJsonObject account() const
    {
        return {{QStringLiteral("uid"), uid}, {QStringLiteral("email"), email}, {QStringLiteral("name"), name}};
    }
};

const Person ada{QStringLiteral("uid-ada"), QStringLiteral("Ada"), QStringLiteral("ada@loomvale.test"),
                 QStringLiteral("adamark"), QStringLiteral("TAVR-ADAM-0001")};
const Person bea{QStringLiteral("uid-bea"), QStringLiteral("Bea"), QStringLiteral("bea@example.com"),
                 QStringLiteral("beamark"), QStringLiteral("TAVR-BEAM-0002")};

// Returned as JSON because it serves twice: as an entry of the cloud's events and, decoded again,
// as an event saved on this computer. The id is new on each call.
QJsonObject savedEvent(const QString &name)
{
    ConcertShow show;
    show.id = QUuid::createUuid();
    show.eventName = name;
    show.venue = QStringLiteral("Hall");
    show.date = QDateTime(QDate(2024, 6, 7), QTime(16, 0), Qt::UTC);
    return show.toJson();
}

// What the stand-in holds of one person: an archive they own, a saved event
// and an upload in their cloud record, their username, a friend, a notice and
// an offer to scan made on the web.
QJsonObject cloudOf(const Person &person, QJsonObject &invites)
{
    // Invites of both people live in one tree keyed by code, so they are added to the caller's
    // object. The parts that belong under a uid are returned as "user" and "inbox", and SetUp puts
    // them in their places.
    invites.insert(person.code, QJsonObject{{QStringLiteral("code"), person.code},
                                            {QStringLiteral("archiveName"), person.mark + QStringLiteral(" Archive")},
                                            {QStringLiteral("ownerEmail"), person.email},
                                            {QStringLiteral("driveFolderId"), person.mark + QStringLiteral("-folder")},
                                            {QStringLiteral("contributorPermission"), QStringLiteral("Upload Only")},
                                            {QStringLiteral("createdAt"), QStringLiteral("2024-05-01T12:00:00Z")}});
    const QJsonObject notice{{QStringLiteral("id"), QStringLiteral("n1")},
                             {QStringLiteral("type"), QStringLiteral("archive_invite")},
                             {QStringLiteral("message"), person.mark + QStringLiteral(" notice")},
                             {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T00:00:00Z")}};
    return {
        {QStringLiteral("user"),
         QJsonObject{{QStringLiteral("profile"),
                      QJsonObject{{QStringLiteral("email"), person.email}, {QStringLiteral("username"), person.mark}}},
                     {QStringLiteral("events"), QJsonArray{savedEvent(person.mark + QStringLiteral(" Show"))}},
                     {QStringLiteral("uploadHistory"), QJsonArray{QStringLiteral("file:") + person.mark + QStringLiteral("|x")}},
                     {QStringLiteral("friends"),
                      QJsonObject{{QStringLiteral("uid-") + person.mark + QStringLiteral("-pal"),
                                   QJsonObject{{QStringLiteral("username"), person.mark + QStringLiteral("pal")}}}}}}},
        {QStringLiteral("inbox"), QJsonObject{{QStringLiteral("n1"), notice}}},
    };
}

// An empty list gives false. std::all_of is true for an empty range, so without that test a list
// that has not loaded yet would pass as correct.
template<typename List, typename Text>
bool allMarked(const List &list, const QString &mark, Text text)
{
    return !list.isEmpty()
           && std::all_of(list.cbegin(), list.cend(), [&](const auto &item) { return text(item).contains(mark); });
}

} // namespace

// Declared ahead because Switch holds a pointer to one of its methods, while the class in turn
// needs Switch as its parameter type.
class AccountSwitchTest;

// How Ada's session comes about, then Bea's after it.
struct Switch {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores,
    // which is what GoogleTest accepts there.
    const char *what;
    void (AccountSwitchTest::*adaThenBea)();
};

// GoogleTest finds this by its name and argument type and uses it in messages, where it would
// otherwise print the raw bytes of the struct.
void PrintTo(const Switch &road, std::ostream *out)
{
    *out << road.what;
}

// The roads are public because the table of switches takes their addresses from outside the class.
// Their ASSERT macros leave only the road itself, so the test body has to ask whether one of them
// failed.
class AccountSwitchTest : public RootFixture, public testing::WithParamInterface<Switch> {
public:
    // Checking for Ada's data after the restart proves that her session really was restored;
    // otherwise Bea would be signing in over nothing.
    void adaRestoredAtStartThenBeaOverHerSession()
    {
        adaSignsInDuringTheRun();
        restart();
        ASSERT_TRUE(showsOnly(ada));
        signInAsPerson(bea);
    }

    // There is no sign-out in between, so the change of user is all that tells the program to drop
    // Ada's data.
    void beaOverAdasSessionDuringTheRun()
    {
        adaSignsInDuringTheRun();
        signInAsPerson(bea);
    }

    void adaSignsOutThenBeaSignsIn()
    {
        adaSignsInDuringTheRun();
        root->sheets().run(QStringLiteral("signout"));
        // The command gives nothing to await, so the road polls until the session has ended; Bea's
        // sign-in would otherwise overlap with Ada's sign-out.
        ASSERT_TRUE(waitUntil([&] { return !root->auth().isSignedIn(); }));
        signInAsPerson(bea);
    }

    // As the Drive sheet's sign-out does: the session ends, the stores stay.
    void adasSessionEndsWithoutClearingThenBeaSignsIn()
    {
        adaSignsInDuringTheRun();
        runTask(root->auth().signOut());
        signInAsPerson(bea);
    }

    void beasStoredSessionStartsTheProgramAfterAda()
    {
        adaSignsInDuringTheRun();
        // The running program is closed before Bea's session is stored, so the change is first met
        // at the next start, with Ada's saved data still in the settings.
        root.reset();
        storeSessionOf(bea);
        restart();
    }

protected:
    void SetUp() override
    {
        // The base sets up the cloud that is seeded below, so it has to run first.
        RootFixture::SetUp();
        QJsonObject invites;
        const QJsonObject adas = cloudOf(ada, invites);
        const QJsonObject beas = cloudOf(bea, invites);
        cloud->seed(QJsonObject{
            {QStringLiteral("invites"), invites},
            {QStringLiteral("users"), QJsonObject{{ada.uid, adas[u"user"]}, {bea.uid, beas[u"user"]}}},
            {QStringLiteral("notification_ledger"), QJsonObject{{ada.uid, adas[u"inbox"]}, {bea.uid, beas[u"inbox"]}}},
        });
        // The offer names the code of the person's own archive, which lets showsOnly tell whose
        // offer has been fetched.
        for (const Person &person : {ada, bea})
            cloud->setScanOffer(person.uid, QJsonObject{{QStringLiteral("codes"), QJsonArray{person.code}}});
    }

    void signInAsPerson(const Person &person)
    {
        // The account must be chosen before signIn runs, since that is the one the sign-in will be
        // answered with.
        signInAs(person.account());
        ASSERT_TRUE(signIn());
    }

    // Every list shows the person's and nothing else's, once the refresh,
    // the friends and notices read and the offer fetched for the session have
    // ended.
    bool showsOnly(const Person &person)
    {
        LVAppRoot &r = *root;
        const QString &mark = person.mark;
        // The whole condition is tested again on each poll, because the lists fill at different
        // times. A single leftover entry keeps it false until the wait gives up. The searched
        // years alone may be empty: the cloud is seeded with none, and Bea never searches.
        return waitUntil([&] {
            const std::optional<PhoneSetup::Offer> &offer = r.home().phoneOffer();
            return allMarked(r.archives().allArchives(), mark, [](const Archive &a) { return a.name; })
                   && allMarked(r.lifecycle().events().shows(), mark, [](const ConcertShow &s) { return s.eventName; })
                   && allMarked(r.uploadHistory().uploadedSet(), mark, [](const QString &key) { return key; })
                   && (r.uploadHistory().yearSet().isEmpty()
                       || allMarked(r.uploadHistory().yearSet(), mark, [](const QString &key) { return key; }))
                   && allMarked(r.friends().friends(), mark, [](const FriendRecord &f) { return f.username; })
                   && allMarked(r.ledger().recentNotifications(), mark,
                                [](const NotificationEntry &n) { return n.message; })
                   && r.usernames().currentUsername() == mark && offer && offer->codes == QStringList{person.code};
        });
    }

    void adaSignsInDuringTheRun()
    {
        makeRoot();
        runTask(root->start());
        signInAsPerson(ada);
        ASSERT_TRUE(showsOnly(ada));
        // What only this computer has of hers: an event saved since the last
        // push and a year she searched.
        EventStore &events = root->lifecycle().events();
        // The name carries Ada's mark, so showsOnly(ada) still holds after a restart, and a copy
        // left behind is found by the search for the mark.
        events.setShows(events.shows() << *ConcertShow::fromJson(savedEvent(QStringLiteral("adamark Local"))));
        events.save();
        root->uploadHistory().setYearSet({QStringLiteral("adamark|2024")});
        // Saved at once, so that the settings hold the year and a later start or sign-in has
        // something of Ada's to clear.
        root->uploadHistory().save();
    }

    // The old root is destroyed before the new one is made, so the two never work on the same
    // settings and keychain at once.
    void restart()
    {
        root.reset();
        makeRoot();
        runTask(root->start());
    }

    // A sign-in kept in the keychain and the settings, as a start finds it,
    // made without this program's root.
    void storeSessionOf(const Person &person)
    {
        HttpClient http;
        // Uses the same keychain, settings, configuration and clock as the program, so the next
        // root finds this session as if it had stored it itself.
        GoogleAuthService auth(http, keychain, defaults.defaults(), config, clock);
        auth.setBrowser(browser.opener());
        signInAs(person.account());
        ASSERT_TRUE(runTask(auth.signInAndWait(false)));
    }

    // Reads the file itself and not single keys, so a leftover is found under whatever key it was
    // kept. sync() comes first, because settings that have changed may not have been written out
    // yet. A file that can't be opened gives an empty string.
    QString storedSettings()
    {
        defaults.defaults().sync();
        QFile file(defaults.defaults().filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_P(AccountSwitchTest, NothingOfTheLastAccountIsShownKeptOrPushedUnderTheNext)
{
    (this->*GetParam().adaThenBea)();
    // A failed ASSERT inside the road returns from that method alone. Without this check the test
    // would go on with a session that was never set up.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(showsOnly(bea));
    EXPECT_EQ(root->auth().userId(), bea.uid);
    // The uid kept for the next start must be Bea's by now, as it tells whose data the settings
    // hold.
    EXPECT_EQ(defaults.defaults().string(SessionLifecycle::lastUidKey), bea.uid);
    const QString kept = storedSettings();
    EXPECT_FALSE(kept.contains(ada.mark, Qt::CaseInsensitive)) << kept.toStdString();
    // Her refresh writes back the archive it restored, and nothing of Ada's.
    QString pushed;
    // Bea's seeded record has no archives of its own; the name stands only in her invite. Its
    // appearance under her uid therefore proves that the program has written to the record, and
    // the search for Ada's mark has something to examine.
    EXPECT_TRUE(waitUntil([&] {
        // Kept outside the lambda, so the text of the last poll is what gets searched below and
        // shown on failure.
        pushed = QString::fromUtf8(QJsonDocument(cloud->databaseAt(QStringLiteral("users/") + bea.uid).toObject()).toJson());
        return pushed.contains(QStringLiteral("beamark Archive"));
    })) << pushed.toStdString();
    EXPECT_FALSE(pushed.contains(ada.mark, Qt::CaseInsensitive)) << pushed.toStdString();
}

// A new road needs a public method in the class above and an entry here; the test body stays the
// same.
const Switch switches[] = {
    {"AdaRestoredAtStartThenBeaSignsInOverHerSession", &AccountSwitchTest::adaRestoredAtStartThenBeaOverHerSession},
    {"BeaSignsInOverAdasSessionDuringTheRun", &AccountSwitchTest::beaOverAdasSessionDuringTheRun},
    {"AdaSignsOutThenBeaSignsIn", &AccountSwitchTest::adaSignsOutThenBeaSignsIn},
    {"AdasSessionEndsWithoutClearingThenBeaSignsIn", &AccountSwitchTest::adasSessionEndsWithoutClearingThenBeaSignsIn},
    {"BeasStoredSessionStartsTheProgramAfterAdaUsedIt", &AccountSwitchTest::beasStoredSessionStartsTheProgramAfterAda},
};

// Names the instances after their road instead of a bare index, so a failure says which way of
// switching broke.
INSTANTIATE_TEST_SUITE_P(Switches, AccountSwitchTest, testing::ValuesIn(switches),
                         [](const testing::TestParamInfo<Switch> &info) { return std::string(info.param.what); });
