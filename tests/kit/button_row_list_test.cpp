/*
 * Drives a list whose rows carry buttons painted by a delegate, and checks keyboard focus,
 * presses, model changes and tool tips. The test delegate supplies the button boxes, and the page
 * puts the list between two line edits so that focus can enter and leave it. Tests send real key
 * and mouse events, then read the list's current row, focused button and pressed button. Key tests
 * first wait for the window to become active, because focus depends on it.
 */
#include "kit/button_row_list.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Rows 30 points tall with three buttons at their end; row "b" lacks the
// middle one.
class ThreeButtons : public ButtonRowDelegate {
public:
    QList<QRect> buttons(const QRect &row, const QModelIndex &index) const override
    {
        QList<QRect> boxes;
        // For a row at (0, 30), button 2 lies at x = 0 + 100 + 80 = 180 and y = 35. Everything
        // left of x = 100 is free of buttons, which the click test relies on.
        for (int button = 0; button < 3; ++button)
            boxes.append(QRect(row.left() + 100 + 40 * button, row.top() + 5, 30, 20));
        // A null box marks the missing button and keeps its place in the list, so the last button
        // is still number 2 on this row.
        if (index.data().toString() == u"b")
            boxes[1] = QRect();
        return boxes;
    }
    QString buttonToolTip(const QModelIndex &index, int button) const override
    {
        // The row's text and the button number both go into the tip, so a tip from the wrong row
        // or button is noticed.
        return QStringLiteral("%1 %2").arg(index.data().toString()).arg(button);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {240, 30}; }
};

// The list between two fields, so Tab can come in and go out.
struct Page {
    // The layout makes the fields and the list children of this window, which deletes them with
    // itself; the raw pointers below need no delete.
    QWidget window;
    QStringListModel model{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
    QLineEdit *before = new QLineEdit;
    ButtonRowList *list = new ButtonRowList(new ThreeButtons, &model);
    QLineEdit *after = new QLineEdit;

    Page()
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(list);
        column->addWidget(after);
        window.resize(300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QModelIndex row(int at) const { return model.index(at, 0); }
};

// One run of the key test: the keys to press and where the focus must be afterwards. When the
// focus is to leave the list, the row is not checked.
struct KeyCase {
    const char *name;
    QList<int> keys; // after Tab from the field before the list
    int row;
    int focusedButton; // -1: the focus left the list
};

class ButtonRowListKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ButtonRowListKeys, MoveTheFocusAmongTheRowsButtons)
{
    const KeyCase &given = GetParam();
    Page page;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
    page.before->setFocus();
    QTest::keyClick(page.before, Qt::Key_Tab);
    ASSERT_TRUE(page.list->hasFocus());
    // Each key goes to whichever widget has the focus at that moment, as it would for a user, so a
    // Tab that leaves the list is followed correctly.
    for (const int key : given.keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    if (given.focusedButton < 0) {
        EXPECT_TRUE(page.after->hasFocus());
        return;
    }
    ASSERT_TRUE(page.list->hasFocus());
    EXPECT_EQ(page.list->currentIndex().row(), given.row);
    EXPECT_EQ(page.list->focusedButton(page.row(given.row)), given.focusedButton);
    // A button number alone could match on several rows, so every other row must report no focused
    // button.
    for (int other = 0; other < page.model.rowCount(); ++other) {
        if (other != given.row)
            EXPECT_EQ(page.list->focusedButton(page.row(other)), -1) << "only the current row shows the focus";
    }
}

// Two cases together show that the list remembers the wanted button. Right moves to button 1, and
// Down reaches row "b", which lacks it, so button 2 shows the focus. A second Down reaches row
// "c", where button 1 has it again.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonRowListKeys,
    testing::Values(KeyCase{"TabComesInAtTheFirstButton", {}, 0, 0},
                    KeyCase{"TabMovesAlong", {Qt::Key_Tab}, 0, 1},
                    KeyCase{"RightStopsAtTheLast", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, 0, 2},
                    KeyCase{"LeftStopsAtTheFirst", {Qt::Key_Left}, 0, 0},
                    KeyCase{"ShiftTabComesBack", {Qt::Key_Tab, Qt::Key_Backtab}, 0, 0},
                    KeyCase{"TabPastTheLastLeaves", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}, 0, -1},
                    KeyCase{"DownKeepsTheButton", {Qt::Key_Down, Qt::Key_Down}, 2, 0},
                    KeyCase{"ARowWithoutTheButtonShowsTheNextOne", {Qt::Key_Right, Qt::Key_Down}, 1, 2},
                    KeyCase{"TheButtonComesBackOnTheRowAfter", {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}, 2, 1},
                    KeyCase{"AlongARowSkipsWhatItLacks", {Qt::Key_Down, Qt::Key_Right}, 1, 2}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

TEST(ButtonRowList, SpaceAndReturnPressTheFocusedButtonAndAClickClearsTheFocus)
{
    Page page;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
    QSignalSpy pressed(page.list, &ButtonRowList::buttonPressed);
    page.before->setFocus();
    QTest::keyClick(page.before, Qt::Key_Tab);
    QTest::keyClick(page.list, Qt::Key_Space);
    QTest::keyClick(page.list, Qt::Key_Right);
    QTest::keyClick(page.list, Qt::Key_Return);
    // The count is asserted because reading the two recorded signals below needs both to exist.
    ASSERT_EQ(pressed.size(), 2);
    // The signal carries the row's index and then the button number: Space pressed button 0, and
    // Return pressed button 1 after Right.
    EXPECT_EQ(pressed.at(0), (QVariantList{QVariant::fromValue(QModelIndex(page.row(0))), 0}));
    EXPECT_EQ(pressed.at(1), (QVariantList{QVariant::fromValue(QModelIndex(page.row(0))), 1}));

    // A click on a row's text moves the row but shows no button focused.
    const QRect third = page.list->visualRect(page.row(2));
    // Ten points in from the left is well before the first button at 100, so the click lands on
    // the row only.
    QTest::mouseClick(page.list->viewport(), Qt::LeftButton, {}, third.topLeft() + QPoint(10, 10));
    EXPECT_EQ(page.list->currentIndex(), page.row(2));
    EXPECT_EQ(page.list->focusedButton(page.row(2)), -1);
    // With no button focused, Space has nothing to press and the count stays at 2. The next Right
    // starts again at button 0.
    QTest::keyClick(page.list, Qt::Key_Space);
    EXPECT_EQ(pressed.size(), 2);
    QTest::keyClick(page.list, Qt::Key_Right);
    EXPECT_EQ(page.list->focusedButton(page.row(2)), 0);
}

TEST(ButtonRowList, ANewModelKeepsTheCurrentRowWithItsKeyOrInItsPlace)
{
    Page page;
    page.list->setCurrentIndex(page.row(1));
    // Setting the strings resets the model, after which a plain view would have no current index;
    // the list has to find the row again by itself.
    page.model.setStringList({QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(page.list->currentIndex(), page.row(0)) << "\"b\" moved up";
    page.list->setCurrentIndex(page.row(1));
    // None of the new rows is "c", so the position decides: row 1 stays current although it now
    // holds "y".
    page.model.setStringList({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    EXPECT_EQ(page.list->currentIndex(), page.row(1)) << "\"c\" left; the row in its place";
    page.model.setStringList({});
    EXPECT_FALSE(page.list->currentIndex().isValid());
}

TEST(ButtonRowList, AButtonShowsItsToolTipAndTheHeldDownOneIsKnown)
{
    Page page;
    const QRect last = page.list->buttonRect(page.row(0), 2);
    // A help event takes the position twice, in the viewport's own coordinates and on the screen.
    // Sending it directly avoids waiting for the hover delay.
    QHelpEvent help(QEvent::ToolTip, last.center(), page.list->viewport()->mapToGlobal(last.center()));
    QApplication::sendEvent(page.list->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), u"a 2");
    // The tip is application-wide, so it is hidden before the test goes on.
    QToolTip::hideText();

    // Press and release are sent apart, because the held-down state exists only between them.
    QTest::mousePress(page.list->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(page.list->pressedButton(page.row(0)), 2);
    EXPECT_EQ(page.list->pressedButton(page.row(1)), -1);
    QTest::mouseRelease(page.list->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(page.list->pressedButton(page.row(0)), -1);
}

} // namespace
