// The one twips-to-pixels rule of the windows and dialogs.
#include "common/twips.h"

#include <gtest/gtest.h>

namespace vexm::common {
namespace {

TEST(Twips, FifteenToAPixelRoundedToTheNearest) {
    struct Case {
        int twips;
        int pixels;
    };
    const Case cases[] = {
        {0, 0},      {7, 0},      {8, 1},      {15, 1},
        {22, 1},     {23, 2},                                // half a pixel and more rounds up
        {-1, 0},     {-8, 0},     {-23, 0},    {-1500, 0},   // a size worked out below 0 is none
        {6690, 446}, {5460, 364},                            // the Editor's client area
        {9060, 604}, {5880, 392},                            // the Simulator's
        {5040, 336}, {1200, 80},  {4950, 330}, {1695, 113},  // the two search dialogs
        {5670, 378}, {2970, 198},                            // the about box
        {1300, 87},  {300, 20},                              // the variables' columns
    };
    for (const Case& c : cases)
        EXPECT_EQ(px(c.twips), c.pixels) << c.twips;
}

TEST(Twips, PixelsBackToTwips) {
    EXPECT_EQ(twips(446), 6690);
    EXPECT_EQ(twips(0), 0);
    // The Editor's resize rule works in twips on a window measured in pixels: each pixel comes back whole.
    for (int pixels = 0; pixels < 2000; ++pixels)
        EXPECT_EQ(px(twips(pixels)), pixels) << pixels;
}

// A window shown at another scale rounds once, after scaling: 10 twips at 300% are 30 twips, 2 pixels
// (rounding to 1 pixel first would give 3).
TEST(Twips, AScaleRoundsOnceAfterScaling) {
    EXPECT_EQ(px(10, 300), 2);
    EXPECT_EQ(px(6690, 200), 892);
    EXPECT_EQ(px(6690, 67), 299);
    EXPECT_EQ(px(-100, 150), 0);
    EXPECT_EQ(twips(892, 200), 6690);
}

}  // namespace
}  // namespace vexm::common
