/*
 * Checks how a list model keyed by strings takes a new set of items: by removing and inserting
 * rows where the order allows, and by a reset where it does not. Signal spies tell the two ways
 * apart, and a real list view shows that its current item survives.
 */
#include "kit/keyed_item_model.h"

#include <QListView>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Named {
    QString key;
    QString name;
};

// The braces build the model directly in the caller's variable, which matters because a QObject
// can't be copied.
KeyedItemModel<Named> namedModel()
{
    return {[](const Named &item) { return item.key; }, [](const Named &item) { return item.name; }};
}

} // namespace

TEST(KeyedItemModel, AReloadChangesOnlyTheRowsThatCameAndWent)
{
    KeyedItemModel<QString> model([](const QString &s) { return s; }, [](const QString &s) { return s; });
    model.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The spies start after the first load, so they count the reloads alone.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // "b" goes, "d" comes, "a" and "c" stay. The second "a" repeats a key and is dropped, leaving
    // three items.
    model.setItems({QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("a")});
    EXPECT_EQ(model.items(), (QList<QString>{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c")}));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 1);
    model.setItems({QStringLiteral("c"), QStringLiteral("a")});
    EXPECT_EQ(model.items(), (QList<QString>{QStringLiteral("c"), QStringLiteral("a")}));
    EXPECT_EQ(resets.size(), 1) << "a new order is a new list";
}

TEST(KeyedItemModel, AViewKeepsItsCurrentItemWhileRowsComeAndGoAroundIt)
{
    KeyedItemModel<Named> model = namedModel();
    model.setItems({{"a", "Ann"}, {"b", "Bea"}, {"c", "Cy"}});
    QListView view;
    view.setModel(&model);
    view.setCurrentIndex(model.index(1));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Removing "a" moves "b" from row 1 to 0, and the two rows inserted above it move it to 2.
    model.setItems({{"z", "Zoe"}, {"y", "Yan"}, {"b", "Bea Lee"}, {"c", "Cy"}});
    EXPECT_EQ(view.currentIndex().row(), 2);
    // The display text is the key here; the name is read through the accessible text role.
    EXPECT_EQ(view.currentIndex().data().toString(), u"b");
    EXPECT_EQ(view.currentIndex().data(Qt::AccessibleTextRole).toString(), u"Bea Lee") << "values refresh in place";
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(model.rowOf(QStringLiteral("c")), 3);
    EXPECT_EQ(model.rowOf(QStringLiteral("a")), -1);
}
