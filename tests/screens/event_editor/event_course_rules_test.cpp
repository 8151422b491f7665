// The race course's pure rules: how a loaded course is announced and the
// counting-zone widths. What the save makes of a route is the area rules'.
#include "screens/event_editor/event_course_text.h"

#include <gtest/gtest.h>

TEST(EventCourseRules, ALoadedCourseIsAnnouncedInMilesOrKilometres)
{
    const struct Case {
        double km;
        const char *text;
    } cases[] = {
        {21.0975, "Course loaded — 13.1 mi · city half 2024"},
        {1.52, "Course loaded — 1.5 km · city half 2024"}, // 0.944 mi is under 0.95
        {1.53, "Course loaded — 1.0 mi · city half 2024"},
        {0, "Course loaded — 0.0 km · city half 2024"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EventCourseText::courseLoadedText(c.km, QStringLiteral("city half 2024")), QString::fromUtf8(c.text))
            << c.km;
}

TEST(EventCourseRules, EachWidthChoiceStoresItsBlocksEachSide)
{
    const double expected[] = {0.04, 0.08, 0.16, 0.24};
    for (int choice = 0; choice < 4; ++choice)
        EXPECT_DOUBLE_EQ(EventCourseText::widthKm(choice), expected[choice]) << choice;
    EXPECT_DOUBLE_EQ(EventCourseText::widthKm(7), 0.08); // out of range: the default
}
