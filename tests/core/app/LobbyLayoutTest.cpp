// The lobby's layout formulas on wide, narrow and low pages.
#include <gmock/gmock.h>

#include <cstdlib>

#include "core/app/LobbyLayout.h"

namespace {

using R = LayoutRect;

TEST(LobbyLayoutTest, WidePageCentresThePictureAtFullSize) {
    // Wide, but too low for the picture to grow (cy * 3 / 4 - 60 is not above 300).
    const LobbyRects r = LobbyLayout(1016, 476);
    // d = (1016 - 571) / 2 = 222, c = (476 - 360) / 2 + 25 = 83.
    EXPECT_EQ(r.picture, (R{222, 83, 571, 300}));
    EXPECT_EQ(r.caption, (R{222, 58, 571, 20}));
    EXPECT_EQ(r.links[0], (R{132, 84, 90, 41}));
    EXPECT_EQ(r.links[1], (R{132, 135, 90, 41}));
    EXPECT_EQ(r.links[2], (R{132, 186, 90, 41}));
    EXPECT_EQ(r.links[3], (R{132, 240, 90, 41}));  // c + f - 3g - 2a
    EXPECT_EQ(r.links[5], (R{132, 342, 90, 41}));  // c + f - g
    EXPECT_EQ(r.commands[0], (R{793, 84, 90, 41}));
    EXPECT_EQ(r.commands[5], (R{793, 342, 90, 41}));
    // h = 30, l = (1016 - 480) / 2 = 268.
    EXPECT_EQ(r.enterClassroom, (R{268, 393, 89, 25}));
    EXPECT_EQ(r.seminarLabel, (R{358, 398, 87, 20}));
    EXPECT_EQ(r.seminarRooms[0], (R{448, 393, 29, 25}));
    EXPECT_EQ(r.seminarRooms[9], (R{718, 393, 29, 25}));
    // Up to 1001 pixels wide the picture keeps its size at any height.
    EXPECT_EQ(LobbyLayout(1001, 900).picture, (R{215, 295, 571, 300}));
}

TEST(LobbyLayoutTest, LargePageGrowsThePictureInItsProportions) {
    const struct {
        int cx, cy;
        R picture;
    } cases[] = {
        // The width is the bound: e = 1912 * 3 / 4 - 180, f = e * 300 / 571.
        {1912, 1046, {329, 189, 1254, 658}},
        // The height is the bound: f = 990 * 3 / 4 - 60, e = f * 571 / 300.
        {2400, 990, {551, 149, 1298, 682}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cx);
        const LobbyRects r = LobbyLayout(c.cx, c.cy);
        EXPECT_EQ(r.picture, c.picture);
        // The picture, its caption above and the room row below stay centred on the page.
        EXPECT_EQ(r.caption.y, r.picture.y - 25);
        EXPECT_LE(std::abs((r.caption.y) - (c.cy - (r.enterClassroom.y + 25))), 2);
        EXPECT_EQ(r.links[0].x, r.picture.x - 90);
        EXPECT_EQ(r.commands[5],
                  (R{r.picture.x + r.picture.width, r.picture.y + r.picture.height - 41, 90, 41}));
        EXPECT_EQ(r.enterClassroom,
                  (R{(c.cx - 480) / 2, r.picture.y + r.picture.height + 10, 89, 25}));
    }
}

TEST(LobbyLayoutTest, NarrowPageKeepsThePictureAt90AndNarrowsIt) {
    const struct {
        int cx;
        int width, step, start;
    } cases[] = {
        {750, 570, 30, 135},  // just below 751: e = cx - 180, still a 30-pixel room row
        {480, 300, 30, 0},    // e = 300 is not above 300: h = (300 + 180) / 16
        {400, 220, 25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cx);
        const LobbyRects r = LobbyLayout(c.cx, 400);
        EXPECT_EQ(r.picture.x, 90);
        EXPECT_EQ(r.picture.width, c.width);
        EXPECT_EQ(r.links[0].x, 0);
        EXPECT_EQ(r.commands[0].x, 90 + c.width);
        EXPECT_EQ(r.enterClassroom, (R{c.start, r.picture.y + 310, 3 * c.step - 1, 25}));
        EXPECT_EQ(r.seminarRooms[0].x, c.start + 6 * c.step);
        EXPECT_EQ(r.seminarRooms[0].width, c.step - 1);
    }
}

TEST(LobbyLayoutTest, LowPageShrinksTheButtonsByTheThreeRules) {
    const struct {
        int cy;
        int height, button, leftGap, rightGap;
    } cases[] = {
        {360, 300, 41, 10, 10},
        {359, 299, 41, 10, 10},  // (299 - 50) / 6 = 41
        {300, 240, 31, 10, 10},  // f > 200: (f - 50) / 6
        {261, 201, 25, 10, 10},
        {260, 200, 25, 10, 12},  // 150 < f <= 200: gaps (cy - 210) / 5 and / 4
        {211, 151, 25, 0, 0},
        {210, 150, 25, 0, 0},  // f <= 150: g = f / 6, no gaps
        {150, 90, 15, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cy);
        const LobbyRects r = LobbyLayout(1000, c.cy);
        const int top = c.cy >= 360 ? (c.cy - 360) / 2 + 25 : 25;
        EXPECT_EQ(r.picture, (R{214, top, 571, c.height}));
        EXPECT_EQ(r.links[0].height, c.button);
        EXPECT_EQ(r.links[1].y, top + c.button + c.leftGap + 1);
        EXPECT_EQ(r.commands[1].y, top + c.button + c.rightGap + 1);
        EXPECT_EQ(r.links[4].y, top + c.height - 2 * c.button - c.leftGap);
        EXPECT_EQ(r.commands[4].y, top + c.height - 2 * c.button - c.rightGap);
    }
}

}  // namespace
