// The lobby's control rectangles for a page of cx x cy pixels; pure, so every case is testable.
// Up to 1001 x 480 pixels these are the lobby's classic rectangles; beyond, the picture grows.
#pragma once

#include <array>

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const LayoutRect&) const = default;
};

struct LobbyRects {
    LayoutRect picture;
    LayoutRect caption;
    // Left column, top to bottom: the six web links.
    std::array<LayoutRect, 6> links;
    // Right column, top to bottom: login, leave, playback, recording, settings, program.
    std::array<LayoutRect, 6> commands;
    LayoutRect enterClassroom;
    LayoutRect seminarLabel;
    // Index 0 is seminar room 1.
    std::array<LayoutRect, 10> seminarRooms;
};

LobbyRects LobbyLayout(int cx, int cy);
