/*
 * Checks a widget list that keeps one row widget per id and changes as few of them as it can when
 * the ids change. The fixture supplies the two callbacks: one makes a label and counts it, the
 * other fills in its text from a hash. Tests set new ids and compare widget pointers, layout order
 * and the count of rows made.
 */
#include "kit/keyed_row_list.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A list of labels showing `texts[id]`, counting the rows it makes.
struct LabelList {
    QWidget page;
    QHash<QString, QString> texts;
    int made = 0;
    KeyedRowList *list = nullptr;

    LabelList()
    {
        auto *column = new QVBoxLayout(&page);
        // Both callbacks capture this object, so it must stay where it was built for as long as
        // the list is used.
        list = new KeyedRowList({.create = [this](const QString &id) -> QWidget * {
                                     ++made;
                                     auto *label = new QLabel;
                                     // The id is stored as the object name so that the order can
                                     // later be read from the layout itself, not from the list's
                                     // own account of it.
                                     label->setObjectName(id);
                                     return label;
                                 },
                                 .update = [this](QWidget *row, const QString &id) {
                                     static_cast<QLabel *>(row)->setText(texts.value(id));
                                 }});
        column->addWidget(list);
    }

    void show(const QStringList &ids)
    {
        // The texts go in before the ids, because the list calls the update while it takes the ids
        // and the label would otherwise be filled with an empty string.
        for (const QString &id : ids)
            texts.insert(id, id.toUpper());
        list->setIds(ids);
    }

    // The ids of the labels in the list's layout, top to bottom.
    QStringList placed() const
    {
        QStringList names;
        for (int i = 0; i < list->layout()->count(); ++i)
            names << list->layout()->itemAt(i)->widget()->objectName();
        return names;
    }
};

} // namespace

TEST(KeyedRowList, ARowSurvivesAnUpdateOfItsData)
{
    LabelList rows;
    rows.show({QStringLiteral("a"), QStringLiteral("b")});
    QWidget *const a = rows.list->row(QStringLiteral("a"));

    // The ids stay the same and only the text differs, so this fails if the list skips the update
    // for unchanged ids.
    rows.texts[QStringLiteral("a")] = QStringLiteral("renamed");
    rows.list->setIds({QStringLiteral("a"), QStringLiteral("b")});

    EXPECT_EQ(rows.list->row(QStringLiteral("a")), a);
    EXPECT_EQ(static_cast<QLabel *>(a)->text(), u"renamed");
    EXPECT_EQ(rows.made, 2);
}

TEST(KeyedRowList, InsertsRemovesAndReordersOnlyWhatChanged)
{
    struct Case {
        const char *name;
        QStringList before;
        QStringList after;
    } cases[] = {
        {"insert in the middle", {"a", "c"}, {"a", "b", "c"}},
        {"insert at both ends", {"b"}, {"a", "b", "c"}},
        {"remove one", {"a", "b", "c"}, {"a", "c"}},
        {"remove all", {"a", "b"}, {}},
        {"reverse", {"a", "b", "c", "d"}, {"d", "c", "b", "a"}},
        {"move the first to the end", {"a", "b", "c"}, {"b", "c", "a"}},
        {"replace and reorder at once", {"a", "b", "c"}, {"c", "x", "a"}},
        {"from empty", {}, {"a", "b"}},
    };
    for (const Case &c : cases) {
        LabelList rows;
        rows.show(c.before);
        // Guarded pointers turn null when their widget is deleted, which lets the checks below
        // tell a row that is merely detached from one that is gone.
        QHash<QString, QPointer<QWidget>> kept;
        for (const QString &id : c.before)
            kept.insert(id, rows.list->row(id));
        const int madeBefore = rows.made;

        rows.show(c.after);

        EXPECT_EQ(rows.placed(), c.after) << c.name;
        EXPECT_EQ(rows.list->ids(), c.after) << c.name;
        // Only ids that were not there before may cost a new widget. Going from a, b, c to c, x, a
        // makes one row, for "x", and keeps the widgets of "a" and "c".
        int added = 0;
        for (const QString &id : c.after) {
            if (kept.contains(id))
                EXPECT_EQ(rows.list->row(id), kept.value(id)) << c.name << " kept " << id.toStdString();
            else
                ++added;
            EXPECT_EQ(static_cast<QLabel *>(rows.list->row(id))->text(), id.toUpper()) << c.name;
        }
        EXPECT_EQ(rows.made - madeBefore, added) << c.name;
        // A removed row is gone from the page at once and deleted on a later turn.
        QList<QPointer<QWidget>> removed;
        for (const QString &id : c.before)
            if (!c.after.contains(id))
                removed << kept.value(id);
        for (const QPointer<QWidget> &row : removed) {
            // The row must still exist at this point, and the next check reads its parent, so a
            // null pointer ends the test here.
            ASSERT_FALSE(row.isNull()) << c.name;
            EXPECT_EQ(row->parent(), nullptr) << c.name << " removed " << row->objectName().toStdString();
        }
        // No event loop runs in this test, so the deferred deletions are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget> &row : removed)
            EXPECT_TRUE(row.isNull()) << c.name;
        EXPECT_EQ(rows.list->isHidden(), c.after.isEmpty()) << c.name << ": an empty list takes no room";
    }
}

TEST(KeyedRowList, RepeatedIdsEachGetTheirOwnRow)
{
    // A repeat gets plus signs until its id is free: the second "a" becomes "a+", and the third
    // finds both taken and becomes "a++".
    EXPECT_EQ(KeyedRows::uniqueIds({"a", "b", "a", "a"}), (QStringList{"a", "b", "a+", "a++"}));
    EXPECT_EQ(KeyedRows::uniqueIds({}), QStringList{});
}
