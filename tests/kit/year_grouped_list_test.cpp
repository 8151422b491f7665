/*
 * Exercises the year list through its widget, its model and its delegate together. Tests feed it
 * rows from sampleRows(), then click, press keys or call its setters, and read the outcome back
 * through model roles, the open sections and the activation signal. Row counts matter, because a
 * short list is flat with entries at the top level, while a long one has year headers at the top
 * and entries beneath them. The last test paints through the delegate directly and compares the
 * images.
 */
#include "kit/bulk_bar.h"
#include "kit/brand_button.h"
#include "kit/year_grouped_list.h"
#include "kit/year_list_delegate.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using Kind = YearGroupedModel::Kind;

// `perYear` events a year from 2022 to 2024, plus one all-time event.
QList<YearListRow> sampleRows(int perYear)
{
    // Gives 3 * perYear + 1 rows, oldest year first, so mid(perYear) drops exactly 2022. Entry i
    // of a year falls on the first of month 2 + i, which makes the highest i the newest; perYear
    // must stay at 11 or less for the month to be valid.
    QList<YearListRow> rows;
    for (int year = 2022; year <= 2024; ++year)
        for (int i = 0; i < perYear; ++i)
            rows.append({QStringLiteral("%1-%2").arg(year).arg(i), QStringLiteral("Night %1").arg(i), QStringLiteral("Venue"),
                         QString(), QDateTime(QDate(year, 2 + i, 1), QTime(20, 0), QTimeZone::utc()), false});
    rows.append({QStringLiteral("always"), QStringLiteral("Any time"), {}, {}, {}, false});
    return rows;
}

QStringList topLevelIds(const YearGroupedList &list)
{
    // Yields entry ids for a flat list and section ids for a sectioned one, since both sit at the
    // top level.
    QStringList ids;
    const YearGroupedModel *model = list.yearModel();
    for (int row = 0; row < model->rowCount(); ++row)
        ids.append(model->index(row, 0).data(YearGroupedModel::IdRole).toString());
    return ids;
}

void click(YearGroupedList &list, const QModelIndex &index)
{
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself. The row must be laid out and within the visible area.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
}

struct ListFixture : testing::Test {
    ListFixture()
    {
        // The size and show() give the rows real rectangles, which click() and the height checks
        // depend on.
        list.resize(560, 800);
        list.show();
    }
    YearGroupedList list;
};

TEST_F(ListFixture, ShortListIsFlatNewestFirst)
{
    list.setRows(sampleRows(3).mid(3)); // 2023, 2024 and the all-time event: 7 entries
    EXPECT_FALSE(list.yearModel()->isSectioned());
    EXPECT_EQ(topLevelIds(list), (QStringList{"2024-2", "2024-1", "2024-0", "2023-2", "2023-1", "2023-0", "always"}));
    for (int row = 0; row < list.yearModel()->rowCount(); ++row)
        EXPECT_EQ(YearGroupedModel::kind(list.yearModel()->index(row, 0)), Kind::Entry);
}

TEST_F(ListFixture, LongListStartsWithEveryYearClosedAndUndatedLast)
{
    // Thirteen rows: four in each of three years and one without a date, which gets a section of
    // its own after the years.
    list.setRows(sampleRows(4));
    ASSERT_TRUE(list.yearModel()->isSectioned());
    EXPECT_EQ(topLevelIds(list), (QStringList{"2024", "2023", "2022", "Undated"}));
    const QModelIndex header = list.yearModel()->headerIndex(QStringLiteral("2024"));
    EXPECT_EQ(header.data(YearGroupedModel::CountTextRole).toString(), u"4 events");
    EXPECT_EQ(list.yearModel()->headerIndex(QStringLiteral("Undated")).data(YearGroupedModel::CountTextRole).toString(), u"1 event");
    EXPECT_TRUE(list.openSections().isEmpty());
    EXPECT_FALSE(list.isExpanded(header));
}

// A click on a header, or Return on it, opens it and a second one closes it;
// the open years survive new rows, and a vanished year stays in the set
// without effect.
TEST_F(ListFixture, HeadersToggleAndOpenYearsSurviveNewRows)
{
    list.setRows(sampleRows(4));
    QSignalSpy activated(&list, &YearGroupedList::entryActivated);
    const QModelIndex header2024 = list.yearModel()->headerIndex(QStringLiteral("2024"));
    click(list, header2024);
    EXPECT_TRUE(list.isExpanded(header2024));
    EXPECT_EQ(list.openSections(), QSet<QString>{"2024"});
    // A header click must not count as activating an entry.
    EXPECT_EQ(activated.count(), 0);

    // Return acts on the current index, so the header is made current first; the mouse has not
    // touched it.
    list.setFocus();
    list.setCurrentIndex(list.yearModel()->headerIndex(QStringLiteral("2022")));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.openSections(), (QSet<QString>{"2024", "2022"}));

    // Dropping 2022 leaves nine rows, and the two put back make eleven, enough to keep the list
    // sectioned. They are appended out of date order, which is fine because the list sorts by date
    // itself.
    QList<YearListRow> fewer = sampleRows(4);
    fewer.erase(std::remove_if(fewer.begin(), fewer.end(), [](const YearListRow &r) { return r.id.startsWith(u"2022"); }),
                fewer.end());
    fewer.append(sampleRows(4).mid(0, 2)); // 2022 back with two events
    list.setRows(fewer);
    // Headers are looked up again after setRows(), because a plain QModelIndex must not be kept
    // across a model change.
    EXPECT_TRUE(list.isExpanded(list.yearModel()->headerIndex(QStringLiteral("2024"))));
    EXPECT_TRUE(list.isExpanded(list.yearModel()->headerIndex(QStringLiteral("2022"))));
    EXPECT_FALSE(list.isExpanded(list.yearModel()->headerIndex(QStringLiteral("2023"))));

    click(list, list.yearModel()->headerIndex(QStringLiteral("2024")));
    EXPECT_EQ(list.openSections(), QSet<QString>{"2022"});
    // The nine rows left hold 2023, 2024 and the undated entry, yet 2022 stays remembered as open.
    list.setRows(sampleRows(4).mid(4)); // no 2022 at all
    EXPECT_EQ(list.openSections(), QSet<QString>{"2022"});
}

// Rows with the same entries in the same places (a renamed or picked event)
// change in place: the current entry and the open years stay as they are.
TEST_F(ListFixture, ARenamedOrPickedEntryChangesInPlace)
{
    list.setRows(sampleRows(4));
    const QModelIndex header = list.yearModel()->headerIndex(QStringLiteral("2023"));
    click(list, header);
    const QModelIndex entry = list.yearModel()->index(1, 0, header);
    list.setCurrentIndex(entry);
    // The id is copied out before the rows change, so that the later checks don't rely on the old
    // index.
    const QString id = entry.data(YearGroupedModel::IdRole).toString();
    QSignalSpy resets(list.yearModel(), &QAbstractItemModel::modelReset);

    QList<YearListRow> renamed = sampleRows(4);
    for (YearListRow &row : renamed) {
        if (row.id == id) {
            row.title = QStringLiteral("Encore");
            row.selected = true;
        }
    }
    list.setRows(renamed);
    // A model reset would clear the view's current index and its expanded rows, so no reset may
    // happen for the checks below to hold.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list.currentIndex().data(YearGroupedModel::IdRole).toString(), id);
    EXPECT_EQ(list.currentIndex().data().toString(), u"Encore");
    EXPECT_EQ(list.currentIndex().data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(list.isExpanded(list.yearModel()->headerIndex(QStringLiteral("2023"))));
}

TEST_F(ListFixture, OpenSectionShowsItsAccessoryAboveItsEntries)
{
    QStringList selectedFromBar;
    // The list calls this to build the widget for an open section, passing the ids of that
    // section's entries.
    list.setAccessory([&](const QString &, const QStringList &ids) {
        auto *bar = new BulkBar(QStringLiteral("Select all %1").arg(ids.size()));
        // The ids are captured by value because the parameter is a reference that may be gone by
        // the time of the click. The rest is captured by reference and outlives the bar's use in
        // this test.
        QObject::connect(bar, &BulkBar::selectAllClicked, &list, [&, ids] {
            selectedFromBar = ids;
            list.setSelected(ids, true);
        });
        return bar;
    });
    list.setShowsSelection(true);
    list.setRows(sampleRows(4));
    QSignalSpy activated(&list, &YearGroupedList::entryActivated);
    list.toggleSection(QStringLiteral("2023"));
    // Lets queued events run, so that the bar is in place before it is looked up.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const QModelIndex header = list.yearModel()->headerIndex(QStringLiteral("2023"));
    // Four entries plus the accessory, which takes row 0 and moves the entries to rows 1 to 4.
    ASSERT_EQ(list.yearModel()->rowCount(header), 5);
    const QModelIndex slot = list.yearModel()->index(0, 0, header);
    EXPECT_EQ(YearGroupedModel::kind(slot), Kind::Accessory);
    auto *bar = qobject_cast<BulkBar *>(list.indexWidget(slot));
    ASSERT_TRUE(bar);
    auto *selectAll = bar->findChild<BrandButton *>(QStringLiteral("bulkSelectAll"));
    EXPECT_EQ(selectAll->text(), u"Select all 4");
    EXPECT_GE(selectAll->height(), 44);
    QTest::mouseClick(selectAll, Qt::LeftButton);
    EXPECT_EQ(selectedFromBar, (QStringList{"2023-3", "2023-2", "2023-1", "2023-0"}));
    for (int row = 1; row < 5; ++row)
        EXPECT_EQ(list.yearModel()->index(row, 0, header).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // Headers carry no check state of their own, even while selection is shown.
    EXPECT_EQ(list.yearModel()->headerIndex(QStringLiteral("2024")).data(Qt::CheckStateRole), QVariant());

    // Row 2 is the second newest entry: the accessory is row 0 and 2023-3 is row 1.
    click(list, list.yearModel()->index(2, 0, header));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toString(), u"2023-2");
}

TEST_F(ListFixture, BadgeShowsUploadedOverSearched)
{
    // The first flag is searched and the second is uploaded. Uploaded wins when both are set, and
    // with neither there is no badge.
    EXPECT_EQ(yearBadge(true, true)->text, u"uploaded");
    EXPECT_EQ(yearBadge(true, false)->text, u"searched");
    EXPECT_FALSE(yearBadge(false, false).has_value());

    // So 2022 gets (false, true) and reads uploaded, 2023 gets (true, false) and reads searched,
    // and 2024 gets no badge, which the model reports as an invalid value.
    list.setBadge([](const QString &year) { return yearBadge(year == u"2023", year == u"2022"); });
    list.setRows(sampleRows(4));
    auto badge = [&](const char *year) {
        return list.yearModel()->headerIndex(QString::fromLatin1(year)).data(YearGroupedModel::BadgeRole);
    };
    EXPECT_EQ(badge("2022").value<YearPill>().text, u"uploaded");
    EXPECT_EQ(badge("2023").value<YearPill>().text, u"searched");
    EXPECT_FALSE(badge("2024").isValid());
}

// A screen with its own entry layout swaps the delegate; headers stay as they are.
TEST_F(ListFixture, ScreensCanPaintTheirOwnEntries)
{
    struct TallEntries : YearListDelegate {
        int entryHeight() const override { return 120; }
    };
    // Seven rows keep the list flat, so the top-level row 0 is an entry and not a header.
    list.setRows(sampleRows(3).mid(3));
    const int before = list.visualRect(list.yearModel()->index(0, 0)).height();
    list.setYearDelegate(new TallEntries);
    // Lays the rows out at once, so that visualRect() reports the new height.
    list.doItemsLayout();
    EXPECT_EQ(list.visualRect(list.yearModel()->index(0, 0)).height(), 120 + YearListDelegate::spacing);
    // Guards the check above: it would prove nothing if the default entry were already this tall.
    EXPECT_NE(before, 120 + YearListDelegate::spacing);
}

TEST_F(ListFixture, AFocusedEntryLooksUnlikeAPickedOne)
{
    list.setShowsSelection(true);
    list.setRows(sampleRows(1).mid(2)); // one dated entry and the all-time one
    const QModelIndex entry = list.yearModel()->index(0, 0);
    // The focus ring shows once the keyboard has moved the focus in the window.
    list.window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // Paints the entry into an image of its own, with the picked state set through the list and
    // the focus through the style option. Every call sets both, so no image depends on the calls
    // before it.
    const auto drawn = [&](bool picked, bool focused) {
        list.setSelected({entry.data(YearGroupedModel::IdRole).toString()}, picked);
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.widget = &list;
        // The rectangle is moved to the origin, because the image covers this row alone.
        option.rect = QRect(QPoint(), list.visualRect(entry).size());
        // Replaces the state that initFrom() took from the viewport, so the window's real focus
        // can't leak into the image.
        option.state = QStyle::State_Enabled | (focused ? QStyle::State_HasFocus : QStyle::State_None);
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        list.itemDelegate()->paint(&painter, option, entry);
        return image;
    };
    const QImage plain = drawn(false, false);
    const QImage picked = drawn(true, false);
    const QImage focused = drawn(false, true);
    EXPECT_NE(picked, plain);
    EXPECT_NE(focused, plain);
    EXPECT_NE(focused, picked);
    // The focus must show on a picked entry too, not just on a plain one.
    EXPECT_NE(drawn(true, true), picked);
}

} // namespace
