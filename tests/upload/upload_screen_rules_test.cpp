// The upload screen's rules without widgets: where items go, what counts as
// sent, the start button and its status line, the trust statement and the
// completion panel's words.
#include "kit/others_text.h"
#include "screens/upload/completion_text.h"
#include "screens/upload/trust_statement.h"
#include "screens/upload/upload_form_text.h"
#include "screens/upload/upload_sheet_text.h"
#include "send/upload_destinations.h"
#include "send/upload_selection.h"

#include <gtest/gtest.h>

namespace {

const QUuid kEventOne = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000e1}"));
const QUuid kEventTwo = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000e2}"));
const QUuid kEventFree = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000e3}"));
const QUuid kArchiveA = QUuid::fromString(QStringLiteral("{aaaaaaaa-0000-0000-0000-000000000001}"));
const QUuid kArchiveB = QUuid::fromString(QStringLiteral("{bbbbbbbb-0000-0000-0000-000000000002}"));
const QUuid kGone = QUuid::fromString(QStringLiteral("{dddddddd-0000-0000-0000-000000000009}"));

// The folder id is derived from the name, so "B" gives "folder-B", which later tests compare
// against. Without a category argument the archive has none, which is not the same as an empty
// one.
Archive archive(const QUuid &id, const QString &name, bool owner = false, std::optional<QString> category = {})
{
    Archive a;
    a.id = id;
    a.name = name;
    a.ownerEmail = QStringLiteral("owner@example.com");
    a.driveFolderId = QStringLiteral("folder-") + name;
    a.isOwner = owner;
    a.category = category;
    return a;
}

// The id joins asset and event, so one asset matched to two events makes two distinct items. The
// optional asset has to be emplaced before its identifier can be written.
MatchedPhoto item(const QString &asset, const QUuid &event)
{
    MatchedPhoto photo;
    photo.id = asset + u'|' + event.toString();
    photo.asset.emplace();
    photo.asset->localIdentifier = asset;
    photo.show.id = event;
    photo.isSelected = true;
    return photo;
}

// Builds a history entry as asset, two colons, destination key. It has to match the form the
// counting looks up, or an item would never be found as sent.
QString sent(const QString &asset, const QString &key)
{
    return asset + QStringLiteral("::") + key;
}

// These are built from the ids above, which works because globals in one source file are
// initialised in the order they are defined.
const QString kA = UploadSelection::archiveKey(kArchiveA);
const QString kB = UploadSelection::archiveKey(kArchiveB);
const QString kMine = UploadSelection::personalKey;

// Each row goes through the whole chain: chosen destinations become keys, the keys and history
// give counts, and the counts give the button and the status line. A wrong count therefore shows
// up as a wrong button text.
TEST(UploadScreenRules, TheStartButtonAndStatusFollowDestinationsHistorySkippingAndPlan)
{
    // Four chosen items: two of event one, one of event two, one of an event no plan assigns.
    const QList<MatchedPhoto> items{item(QStringLiteral("p1"), kEventOne), item(QStringLiteral("p2"), kEventOne),
                                    item(QStringLiteral("p3"), kEventTwo), item(QStringLiteral("p4"), kEventFree)};
    const QList<Archive> lists{archive(kArchiveA, QStringLiteral("A")), archive(kArchiveB, QStringLiteral("B"))};
    // The first part lists the plan's archives, the second maps events to them. Event one goes to
    // A and event two to B; kEventFree has no entry, so p4 has no destination under this plan.
    const MultiRacePlan plan{{kArchiveA, kArchiveB}, {{kEventOne, kArchiveA}, {kEventTwo, kArchiveB}}};
    const QString choose = QStringLiteral("Select at least one destination above.");
    const QString allSent = QStringLiteral("Everything selected has already been uploaded to all chosen destinations!");

    struct Case {
        const char *name;
        bool personal;
        QSet<QUuid> archives;
        QSet<QString> history;
        bool skip;
        std::optional<MultiRacePlan> plan;
        const char *button;
        bool enabled;
        QString status;
    };
    const QSet<QString> everyItemToMine{sent("p1", kMine), sent("p2", kMine), sent("p3", kMine), sent("p4", kMine)};
    // Without a plan an item is new until every chosen destination has it: p1 is in both, p2 only
    // in the own Drive, p3 and p4 in neither, so 3 remain. With a plan only the assigned archive
    // matters: with p1 already in A, p2 and p3 remain and p4 goes nowhere, giving 2. An own Drive
    // entry for p1 says nothing about A, so p1, p2 and p3 make 3. When skipping is off, history
    // and plan are ignored for the number and all 4 are shown.
    const Case cases[] = {
        {"nothing chosen, skipping", false, {}, {}, true, {}, "Upload 0 Items", false, choose},
        {"nothing chosen, sending all", false, {}, {}, false, {}, "Upload 4 Items", false, choose},
        {"own Drive, nothing sent", true, {}, {}, true, {}, "Upload 4 Items", true, {}},
        {"own Drive, everything sent", true, {}, everyItemToMine, true, {}, "Upload 0 Items", false, allSent},
        {"own Drive, everything sent, sending again", true, {}, everyItemToMine, false, {}, "Upload 4 Items", true, {}},
        {"sent to one of two destinations counts as new", true, {kArchiveA},
         {sent("p1", kMine), sent("p1", kA), sent("p2", kMine)}, true, {}, "Upload 3 Items", true, {}},
        {"an archive gone from the lists stays a destination", false, {kGone}, {}, true, {}, "Upload 4 Items", true, {}},
        {"plan: an unassigned event's item is not sent", false, {kArchiveA, kArchiveB}, {sent("p1", kA)}, true, plan,
         "Upload 2 Items", true, {}},
        {"plan: sending again takes every chosen item", false, {kArchiveA, kArchiveB}, {sent("p1", kA)}, false, plan,
         "Upload 4 Items", true, {}},
        {"plan: everything assigned was sent", false, {kArchiveA, kArchiveB},
         {sent("p1", kA), sent("p2", kA), sent("p3", kB)}, true, plan, "Upload 0 Items", false, allSent},
        {"plan: the own Drive key doesn't count for planned items", true, {kArchiveA, kArchiveB},
         {sent("p1", kMine)}, true, plan, "Upload 3 Items", true, {}},
        {"plan reaching no chosen archive", false, {}, {}, true, plan, "Upload 0 Items", false, choose},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The chosen archives are a set, so they are put in order first. An id the lists don't
        // hold still yields a key, which is why the kGone row can upload.
        const QStringList keys = UploadSelection::destinationKeys(c.personal, UploadSelection::orderedArchiveIds(c.archives, lists));
        const UploadSelection::Counts counts = UploadSelection::count(items, keys, c.plan, c.history);
        // The fields are, in order: whether a destination is chosen, items selected, items already
        // sent, items still to send, and whether sent ones are skipped. The first is what
        // separates "choose a destination" from "everything was sent" when the button says 0.
        const UploadFormText::Inputs inputs{c.personal || !c.archives.isEmpty(), int(items.size()), counts.alreadyUploaded,
                                            int(counts.toUpload.size()), c.skip};
        const UploadFormText::StartButton button = UploadFormText::startButton(inputs, false, false);
        EXPECT_EQ(button.text, QString::fromLatin1(c.button));
        EXPECT_EQ(button.enabled, c.enabled);
        // Inviting equals enabled here only because both flags passed to startButton() are false;
        // with them set the two can differ.
        EXPECT_EQ(button.inviting, c.enabled);
        const std::optional<UploadFormText::StatusLine> status = UploadFormText::statusLine(inputs);
        // No status line is compared as an empty string, so rows that leave the status blank
        // expect none.
        EXPECT_EQ(status ? status->text : QString(), c.status);
    }
}

TEST(UploadScreenRules, ALargeSelectionCountsTheSameAndKeepsItsOrder)
{
    // Enough items to be counted in several chunks at once.
    QList<MatchedPhoto> items;
    QSet<QString> history;
    // Holds positions in items, not the items themselves, since that is what toUpload returns.
    QList<qsizetype> expected;
    for (int i = 0; i < 10'000; ++i) {
        const QString asset = QStringLiteral("p%1").arg(i);
        items.append(item(asset, kEventOne));
        // Every third item from 0 to 9999 is marked as sent: 0, 3, 6 and so on up to 9999, which
        // makes 3334. The other 6666 positions are expected in ascending order, so results merged
        // out of order would fail.
        if (i % 3 == 0)
            history.insert(sent(asset, kMine));
        else
            expected.append(i);
    }
    const UploadSelection::Counts counts = UploadSelection::count(items, {kMine}, std::nullopt, history);
    EXPECT_EQ(counts.alreadyUploaded, 3334);
    EXPECT_EQ(counts.toUpload, expected);
}

TEST(UploadScreenRules, CountsReadInTheSingularForOne)
{
    struct Case {
        int count;
        const char *button;
        const char *selected;
        const char *skipping;
        const char *sendingAll;
        const char *duplicates;
    } cases[] = {
        {1, "Upload 1 Item", "1 item selected", "Will upload 1 new item", "Will re-upload the 1 item",
         "1 duplicate skipped"},
        {3, "Upload 3 Items", "3 items selected", "Will upload 3 new items", "Will re-upload all 3 items",
         "3 duplicates skipped"},
    };
    for (const Case &c : cases) {
        // Nothing was sent before, so selected and still to send are both c.count. The two inputs
        // differ only in the skip flag, which picks between "new" and "re-upload" wording.
        const UploadFormText::Inputs skipping{true, c.count, 0, c.count, true};
        const UploadFormText::Inputs sendingAll{true, c.count, 0, c.count, false};
        EXPECT_EQ(UploadFormText::startButton(skipping, false, false).text, QString::fromUtf8(c.button));
        EXPECT_EQ(UploadFormText::selectedHeader(c.count), QString::fromUtf8(c.selected));
        EXPECT_EQ(UploadFormText::skipDetail(skipping), QString::fromUtf8(c.skipping));
        EXPECT_EQ(UploadFormText::skipDetail(sendingAll), QString::fromUtf8(c.sendingAll));
        EXPECT_EQ(UploadSheetText::duplicatesLine(c.count), QString::fromUtf8(c.duplicates));
    }
    // The first number is the total. With no photos or videos counted the text falls back to
    // "file"; with one of each, both are named in the singular.
    EXPECT_EQ(uploadedSummaryText(1, 0, 0), u"1 file");
    EXPECT_EQ(uploadedSummaryText(2, 1, 1), u"1 photo and 1 video");
    EXPECT_EQ(CompletionText::stillWaiting(1, 1, 1),
              u"That's 1 of the 1 photo or video we found on this computer. Nothing left waiting.");
}

TEST(UploadScreenRules, TheStartButtonWaitsForARunningUploadAndACreditSave)
{
    // Five items, none sent and a destination chosen, so the inputs alone would enable the button.
    // Either flag by itself is then enough to disable it.
    const UploadFormText::Inputs inputs{true, 5, 0, 5, true};
    EXPECT_TRUE(UploadFormText::startButton(inputs, false, false).enabled);
    EXPECT_FALSE(UploadFormText::startButton(inputs, true, false).enabled);
    EXPECT_FALSE(UploadFormText::startButton(inputs, false, true).enabled);
    // Inviting follows the inputs and not the flags, so it stays true while the button is
    // disabled.
    EXPECT_TRUE(UploadFormText::startButton(inputs, true, true).inviting);
}

TEST(UploadScreenRules, APlanReachesItsArchivesInItsOwnOrderAndOnlyThoseItsItemsGoTo)
{
    // The lists hold B before A and the first item belongs to B, so only the plan's own order can
    // give A before B below.
    const QList<Archive> lists{archive(kArchiveB, QStringLiteral("B")), archive(kArchiveA, QStringLiteral("A"))};
    const MultiRacePlan plan{{kArchiveA, kGone, kArchiveB}, {{kEventOne, kArchiveA}, {kEventTwo, kArchiveB}, {kEventFree, kGone}}};
    const QList<MatchedPhoto> both{item(QStringLiteral("p1"), kEventTwo), item(QStringLiteral("p2"), kEventOne),
                                   item(QStringLiteral("p3"), kEventFree)};
    const QList<Archive> reached = UploadSelection::multiRaceArchives(both, plan, lists);
    // ASSERT stops the test here, because the indexing that follows needs both elements to exist.
    ASSERT_EQ(reached.size(), 2) << "an archive the lists don't hold is left out";
    EXPECT_EQ(reached[0].id, kArchiveA);
    EXPECT_EQ(reached[1].id, kArchiveB);
    // Without a plan the result is empty, even though the item and the lists are there.
    EXPECT_TRUE(UploadSelection::multiRaceArchives({item(QStringLiteral("p1"), kEventTwo)}, std::nullopt, lists).isEmpty());

    // This mapping is made from the plan alone, without the lists, so the event assigned to kGone
    // keeps its entry and the size is 3.
    const UploadManager::ArchiveKeyForEvent keys = UploadDestinations::eventArchiveKeys(plan);
    EXPECT_EQ(keys.value(kEventOne), kA);
    EXPECT_EQ(keys.size(), 3);
}

TEST(UploadScreenRules, DestinationsAreTheOwnDriveFirstThenTheResolvedArchivesInListOrder)
{
    Archive shared = archive(kArchiveB, QStringLiteral("B"), false, QStringLiteral("sports"));
    shared.inviteCode = QStringLiteral("TAVR-ABCD-1234");
    shared.privateUploads = true;
    const QList<Archive> lists{archive(kArchiveA, QStringLiteral("A"), true), shared};
    // Archives found in the lists come first, in list order, and the unknown id follows them,
    // whatever order the set was written in.
    const QList<QUuid> ordered = UploadSelection::orderedArchiveIds({kGone, kArchiveB, kArchiveA}, lists);
    EXPECT_EQ(ordered, (QList<QUuid>{kArchiveA, kArchiveB, kGone}));

    // resolveArchives() drops kGone because there is no archive to build from. Three ids therefore
    // give two archives, and the own Drive in front makes three destinations.
    const QList<UploadManager::Destination> destinations =
        UploadDestinations::build(true, UploadSelection::resolveArchives(ordered, lists));
    ASSERT_EQ(destinations.size(), 3);
    EXPECT_EQ(destinations[0].key, u"personal");
    EXPECT_EQ(destinations[0].label, u"My Drive");
    EXPECT_EQ(destinations[1].key, kA);
    EXPECT_TRUE(destinations[1].isOwner);
    // The id was written in lower case with braces; the key has upper-case letters and no braces.
    // History entries use this key, so a change in its form would make sent items look new.
    EXPECT_EQ(destinations[2].key, u"BBBBBBBB-0000-0000-0000-000000000002");
    EXPECT_EQ(destinations[2].archiveFolderId, u"folder-B");
    EXPECT_EQ(destinations[2].inviteCode, u"TAVR-ABCD-1234");
    EXPECT_TRUE(destinations[2].privateUploads);
    EXPECT_EQ(destinations[2].category, u"sports");
    EXPECT_FALSE(destinations[2].isOwner);

    // Two archives with different categories, music and wedding, get the neutral words. In the
    // second call a capitalised "Wedding" next to an archive with no category doesn't, and the
    // artist's wording is used.
    EXPECT_EQ(UploadFormText::galleryWords({archive(kArchiveA, QStringLiteral("A"), false, QStringLiteral("music")),
                                            archive(kArchiveB, QStringLiteral("B"), false, QStringLiteral("wedding"))}),
              u"the gallery");
    EXPECT_EQ(UploadFormText::galleryWords({archive(kArchiveA, QStringLiteral("A"), false, QStringLiteral("Wedding")),
                                            archive(kArchiveB, QStringLiteral("B"))}),
              u"the artist's gallery");
}

TEST(UploadScreenRules, TheTrustStatementNamesEveryUnconfirmedSharedArchiveAsPlainText)
{
    const QList<Archive> destinations{archive(kArchiveA, QStringLiteral("Mine"), true),
                                      archive(kArchiveB, QStringLiteral("<a href=\"https://evil.test\">Tour</a> & <i>co</i>")),
                                      archive(kGone, QStringLiteral("Confirmed")),
                                      archive(QUuid::createUuid(), QStringLiteral("Third"))};
    // The predicate says yes for kGone alone. "Mine" is left out although the predicate says no
    // for it, because its owner needs no confirmation, so two of the four remain.
    const QList<Archive> ask =
        TrustStatement::archivesToConfirm(destinations, [](const QUuid &id) { return id == kGone; });
    ASSERT_EQ(ask.size(), 2);
    // The names land in rich text, so each one is escaped before it is isolated: the tag shows as
    // characters instead of becoming a link. The bold tags belong to the statement and enclose
    // both names with the "and" between them.
    EXPECT_EQ(TrustStatement::checkboxHtml(ask),
              QStringLiteral("I understand my images can't be un-sent, and I trust <b>")
                  + isolatedText(QStringLiteral("&lt;a href=&quot;https://evil.test&quot;&gt;Tour&lt;/a&gt; &amp; &lt;i&gt;co&lt;/i&gt;"))
                  + QStringLiteral(" and ") + isolatedText(QStringLiteral("Third")) + QStringLiteral("</b>."));
    // Two names are joined by "and" alone; from three on, commas separate them, with one before
    // the "and" too.
    QList<Archive> three = ask;
    three.append(archive(QUuid::createUuid(), QStringLiteral("Fourth")));
    EXPECT_TRUE(TrustStatement::names(three).endsWith(QStringLiteral(", ") + isolatedText(QStringLiteral("Third"))
                                                      + QStringLiteral(", and ") + isolatedText(QStringLiteral("Fourth"))));

    // The statement cuts a long name; its tool tip names every archive whole.
    EXPECT_TRUE(TrustStatement::checkboxToolTip(ask).isEmpty());
    // Seventy letters are enough for the statement to cut the name, which is what makes the tool
    // tip non-empty. It then lists the short name as well, and the names go to plainToolTip()
    // without being escaped first.
    const QString longName = QString(70, u'L');
    const QList<Archive> withLong{archive(kArchiveB, longName), archive(kGone, QStringLiteral("<i>Short</i>"))};
    EXPECT_EQ(TrustStatement::checkboxToolTip(withLong),
              plainToolTip(isolatedText(longName) + QStringLiteral(" and ") + isolatedText(QStringLiteral("<i>Short</i>"))));
}

TEST(UploadScreenRules, TheCompletionPanelCountsWhatIsStillWaiting)
{
    // What is waiting is the first number minus the second: 10 - 3 = 7, 10 - 9 = 1, and 10 - 10
    // gives the "Nothing left" ending. The third only has to be above zero; at zero there is no
    // text, as the last check shows.
    EXPECT_EQ(CompletionText::stillWaiting(10, 3, 3),
              u"That's 3 of the 10 photos and videos we found on this computer. 7 are still waiting — come back any time, "
              u"anything you've already uploaded stays marked.");
    EXPECT_TRUE(CompletionText::stillWaiting(10, 9, 1)->contains(u" 1 is still waiting"));
    EXPECT_TRUE(CompletionText::stillWaiting(10, 10, 1)->endsWith(u"on this computer. Nothing left waiting."));
    EXPECT_FALSE(CompletionText::stillWaiting(0, 0, 4)) << "only partial matches were sent";
    EXPECT_FALSE(CompletionText::stillWaiting(10, 3, 0));

    const QList<MatchedPhoto> found{item(QStringLiteral("p1"), kEventOne), item(QStringLiteral("p2"), kEventOne),
                                    item(QStringLiteral("p3"), kEventOne)};
    // One chosen destination is enough here, unlike the upload count, which needs all of them. p1
    // counts through A and p3 through the own Drive; p2 went only to B, which isn't among the
    // keys, so the result is 2.
    EXPECT_EQ(CompletionText::sentCount(found, {kMine, kA}, {sent("p1", kA), sent("p3", kMine), sent("p2", kB)}), 2);

}

TEST(UploadScreenRules, TheCompletionNamesTheFilesThatCouldntBeRead)
{
    struct Case {
        QStringList names;
        std::optional<QString> line;
    };
    // Up to three names are written out in full. Beyond that the first three stay and the rest
    // become a number, so five files give three names "and 2 more". An empty list gives no line at
    // all, not an empty one.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"cut.heic"}, QStringLiteral("1 couldn't be read: cut.heic")},
        {{"a.heic", "b.jpg", "c.mov"}, QStringLiteral("3 couldn't be read: a.heic, b.jpg, c.mov")},
        {{"a.heic", "b.jpg", "c.mov", "d.png", "e.jpg"},
         QStringLiteral("5 couldn't be read: a.heic, b.jpg, c.mov and 2 more")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names.join(u' ').toStdString());
        EXPECT_EQ(CompletionText::unreadableLine(c.names), c.line);
    }
}

TEST(UploadScreenRules, DriveLinksAreTheOwnDriveThenOwnedArchivesOnly)
{
    // B stands before A here, yet the links below come out A first, so they don't simply follow
    // the order of the lists.
    const QList<Archive> lists{archive(kArchiveB, QStringLiteral("Owned B"), true), archive(kGone, QStringLiteral("Shared")),
                               archive(kArchiveA, QStringLiteral("Owned A"), true)};
    using Link = CompletionText::DriveLink;
    // A link holds its text, the folder to open and a tool tip. The own Drive link carries no
    // folder id, the shared archive gets no link, and names short enough to show whole leave the
    // tool tip empty.
    EXPECT_EQ(CompletionText::driveLinks(true, {kArchiveB, kGone, kArchiveA}, lists),
              (QList<Link>{{QStringLiteral("Open My Drive Folder"), std::nullopt, {}},
                           {QStringLiteral("Open ") + isolatedText(QStringLiteral("Owned A")) + QStringLiteral(" in Drive"), QStringLiteral("folder-Owned A"), {}},
                           {QStringLiteral("Open ") + isolatedText(QStringLiteral("Owned B")) + QStringLiteral(" in Drive"), QStringLiteral("folder-Owned B"), {}}}));
    // With the own Drive not chosen and only a shared archive left, there is nothing to link to.
    EXPECT_TRUE(CompletionText::driveLinks(false, {kGone}, lists).isEmpty());
    const QString longName = QString(70, u'L');
    const QList<Link> cut = CompletionText::driveLinks(false, {kArchiveA}, {archive(kArchiveA, longName, true)});
    // first() needs a non-empty list, so the size is asserted before the tool tip is read.
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut.first().toolTip, plainToolTip(isolatedText(longName)));
}

} // namespace
