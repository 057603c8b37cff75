/*
 * Table-driven checks of the two functions behind chart output: IMAGEFILENAME, which builds an
 * image name from a local time and a number, and PRINTRECT, which derives the area to print from
 * page size and resolution. Each row runs under a trace, so a failure names its case.
 */
#include "files/chart_output.h"

#include <gtest/gtest.h>

using thermex::files::IMAGEFILENAME;
using thermex::files::PRINTRECT;

namespace {

TEST(ImageFileName, DateAndTimeToTheMinuteThenTheNumberWithoutLeadingZeros)
{
    const struct {
        QDateTime localTime;
        int number;
        const char *name;
    } cases[] = {
        {QDateTime(QDate(2024, 5, 7), QTime(9, 3, 59)), 1, "2024_5_7_9_3_1_image.jpg"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 0)), 12, "2025_12_31_23_59_12_image.jpg"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)), 100000, "2026_1_1_0_0_100000_image.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IMAGEFILENAME(c.localTime, c.number), QString::fromLatin1(c.name));
    }
}

TEST(PrintRect, UpperHalfOfThePageLessHalfAnInchOnTheRight)
{
    // Half the dpi, in whole pixels, comes off the width: 4961 - 600 / 2 = 4661, and 2550 - 301 /
    // 2 = 2400.
    const struct {
        int width, height, dpi;
        QRect rect;
    } cases[] = {
        {4961, 7016, 600, QRect(0, 0, 4661, 3508)},
        {4958, 7017, 600, QRect(0, 0, 4658, 3508)}, // Qt's A4 at 600 dpi: the odd pixel row is dropped
        {9916, 14033, 1200, QRect(0, 0, 9316, 7016)},
        {2550, 3300, 301, QRect(0, 0, 2400, 1650)}, // the half inch rounds down
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.dpi);
        EXPECT_EQ(PRINTRECT(c.width, c.height, c.dpi), c.rect);
    }
}

} // namespace
