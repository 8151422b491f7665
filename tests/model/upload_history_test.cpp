/*
 * Checks the record of what was uploaded or scanned, kept as two sets of text entries in a
 * settings store. Marking items adds an upload entry and a year entry, each ending in the key they
 * were uploaded under. Counting looks items up by the same entries. Each test gets its own
 * IsolatedDefaults and reopens it to see what was really written, not just what is in memory.
 */
#include "model/upload_history.h"

#include "model_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace {
// Items share the same id and path, so only the hash and the event date can tell them apart.
MatchedPhoto fileItem(const char *sha256, QDateTime eventDate = Fixtures::utc(2024, 8, 1))
{
    MatchedPhoto item;
    item.id = QStringLiteral("x");
    item.file = LVFileSource{};
    item.file->path = "/photos/a.jpg";
    item.file->sha256 = QString::fromUtf8(sha256);
    item.show.date = std::move(eventDate);
    return item;
}

MatchedPhoto libraryItem(const char *localIdentifier)
{
    MatchedPhoto item;
    item.id = QStringLiteral("y");
    item.asset = PhotoAsset{QString::fromUtf8(localIdentifier), 0};
    item.show.date = Fixtures::utc(2024, 8, 1);
    return item;
}
} // namespace

TEST(UploadHistoryTest, EntriesAndCounts)
{
    IsolatedDefaults store;
    UploadHistory history(store.defaults());
    // A file is recorded by its content hash, as file:abc123::personal, and a library item by its
    // identifier, as ASSET-1::personal. Both events are in 2024, so they share one year entry.
    history.markUploaded({fileItem("abc123"), libraryItem("ASSET-1")}, QStringLiteral("personal"));

    EXPECT_TRUE(history.uploadedSet().contains(QStringLiteral("file:abc123::personal")));
    EXPECT_TRUE(history.uploadedSet().contains(QStringLiteral("ASSET-1::personal")));
    EXPECT_TRUE(history.yearSet().contains(QStringLiteral("up::2024::personal")));

    // The path changes but the hash does not, so the copy counts as already uploaded.
    MatchedPhoto sameBytesElsewhere = fileItem("abc123");
    sameBytesElsewhere.file->path = "/media/drive/copy.jpg";
    // The count is of items passed in, not of distinct entries, so the same photo given twice
    // counts as 2.
    EXPECT_EQ(history.countAlreadyUploaded({sameBytesElsewhere, sameBytesElsewhere}, QStringLiteral("personal")), 2);
    // The key is part of the entry, so an upload to one destination says nothing about another.
    EXPECT_EQ(history.countAlreadyUploaded({libraryItem("ASSET-1")}, QStringLiteral("ARCHIVE-B")), 0);
}

TEST(UploadHistoryTest, YearIsTheEventsYearInTheEventCalendar)
{
    IsolatedDefaults store;
    UploadHistory history(store.defaults());
    MatchedPhoto allTime = fileItem("a");
    // The item still has a 2024 date, but allTime takes precedence and its year becomes Undated.
    allTime.show.allTime = true;
    // 02:00 UTC on 1 January is still New Year's Eve in New York.
    const MatchedPhoto newYear = fileItem("b", QDateTime(QDate(2025, 1, 1), QTime(2, 0), Qt::UTC));
    history.markUploaded({allTime, newYear}, QStringLiteral("A"));
    EXPECT_EQ(history.yearSet(), (QSet<QString>{"up::Undated::A", "up::2024::A"}));
}

TEST(UploadHistoryTest, ScansAreRecordedPerKeyAndEmptyScansWriteNothing)
{
    IsolatedDefaults store;
    UploadHistory history(store.defaults());
    history.recordScan({}, QStringLiteral("A"));
    // Even an empty list must not be stored, so the key stays absent.
    EXPECT_FALSE(store.defaults().contains(UploadHistory::yearStorageKey));

    history.recordScan({QStringLiteral("2023"), QStringLiteral("Undated")}, QStringLiteral("A"));
    EXPECT_TRUE(history.wasScanned(QStringLiteral("2023"), QStringLiteral("A")));
    EXPECT_FALSE(history.wasScanned(QStringLiteral("2023"), QStringLiteral("B")));

    // A new history on the reopened store can only know the scan if recordScan saved it.
    const auto afterRestart = store.reopen();
    UploadHistory reopened(*afterRestart);
    EXPECT_TRUE(reopened.wasScanned(QStringLiteral("Undated"), QStringLiteral("A")));
}

TEST(UploadHistoryTest, AMalformedYearStoreLeavesUploadsReadable)
{
    IsolatedDefaults store;
    // The number 5 is skipped and the text around it kept. The years under the other key are not
    // an array and read as empty, without affecting the uploads.
    store.defaults().setData(UploadHistory::storageKey, R"(["a::personal", 5, "b::personal"])");
    store.defaults().setData(UploadHistory::yearStorageKey, R"({"not": "an array"})");
    UploadHistory history(store.defaults());
    EXPECT_EQ(history.uploadedSet(), (QSet<QString>{"a::personal", "b::personal"}));
    EXPECT_TRUE(history.yearSet().isEmpty());
}

TEST(UploadHistoryTest, MergingCloudEntriesSavesOnlyWhenTheSetGrows)
{
    IsolatedDefaults store;
    UploadHistory history(store.defaults());
    history.mergeUploaded({QStringLiteral("a::personal")});
    EXPECT_EQ(UploadHistory(*store.reopen()).uploadedSet(), QSet<QString>{"a::personal"});

    // Removes the stored copy behind the history's back while the entry stays in memory. Merging
    // the same entry again adds nothing, so a key that reappears would reveal a needless write.
    store.defaults().remove(UploadHistory::storageKey);
    history.mergeUploaded({QStringLiteral("a::personal")});
    EXPECT_FALSE(store.defaults().contains(UploadHistory::storageKey));
}

TEST(UploadHistoryTest, WhatIsStoredAlwaysReadsBackAsTheSetsInMemory)
{
    IsolatedDefaults store;
    store.defaults().setData(UploadHistory::storageKey, R"(["old::personal"])");
    UploadHistory history(store.defaults());
    // Loads a second history from the reopened store and compares both sets, naming the step that
    // failed.
    const auto storedMatches = [&](const char *step) {
        const auto reopened = store.reopen();
        UploadHistory readBack(*reopened);
        EXPECT_EQ(readBack.uploadedSet(), history.uploadedSet()) << step;
        EXPECT_EQ(readBack.yearSet(), history.yearSet()) << step;
    };

    history.markUploaded({fileItem("a"), fileItem("b")}, QStringLiteral("personal"));
    storedMatches("first marks after loading");
    // One call mixes an entry from an earlier call, a new one and a duplicate of it. The quotation
    // marks must be escaped or the stored JSON would no longer parse.
    history.markUploaded({fileItem("b"), fileItem("c\"quoted\""), fileItem("c\"quoted\"")}, QStringLiteral("personal"));
    storedMatches("repeats, and text that needs escaping");
    history.markUploaded({fileItem("b")}, QStringLiteral("personal"));
    storedMatches("nothing new");
    history.mergeUploaded({QStringLiteral("cloud::personal")});
    history.markUploaded({fileItem("d", Fixtures::utc(2019, 6, 1))}, QStringLiteral("ARCHIVE-B"));
    storedMatches("after a merge");
    // Replaces the set and saves it, so the next mark starts from an empty store.
    history.setUploadedSet({});
    history.save();
    history.markUploaded({fileItem("e")}, QStringLiteral("personal"));
    storedMatches("after emptying");
    // Entries from before the emptying must not come back with the next mark.
    EXPECT_EQ(history.uploadedSet(), QSet<QString>{QStringLiteral("file:e::personal")});
}
