#include "screens/archive_search/chip_flow.h"

#include <gtest/gtest.h>

#include <QWidget>

TEST(ChipFlowTest, ChipsWrapOntoNewLinesWhenTheWidthRunsOut)
{
    QWidget row;
    auto *flow = new ChipFlow(8, &row);
    QList<QWidget *> chips;
    for (int i = 0; i < 5; ++i) {
        auto *chip = new QWidget;
        chip->setFixedSize(100, 30);
        flow->addWidget(chip);
        chips.append(chip);
    }
    struct Case {
        int width;
        int height;
        QPoint lastChip;
    };
    const Case cases[] = {
        {600, 30, {432, 0}},   // all on one line
        {250, 106, {0, 76}},   // two a line: three lines
        {208, 106, {0, 76}},   // exactly two with their gap
        {207, 182, {0, 152}},  // one a line
        {50, 182, {0, 152}},   // narrower than a chip: still one a line
    };
    for (const Case &c : cases) {
        EXPECT_EQ(flow->heightForWidth(c.width), c.height) << c.width;
        flow->setGeometry(QRect(0, 0, c.width, c.height));
        EXPECT_EQ(chips.last()->geometry().topLeft(), c.lastChip) << c.width;
    }
    EXPECT_EQ(flow->sizeHint(), QSize(5 * 100 + 4 * 8, 30));
}
