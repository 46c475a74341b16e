// Renju positions drawn as text for tests: a diagram starts at the top left (A15); missing rows
// and columns are empty. "X" black, "O" white, "." empty, "x" an empty point that must be
// forbidden to black, "*" an empty point a case plays or examines.
#pragma once

#include <string>
#include <vector>

#include "core/board/RenjuJudge.h"

struct BoardDiagram {
    std::vector<std::string> rows;
    std::vector<RenjuPoint> forbidden;  // the "x" points, in the list's order (x, then y)
    std::vector<RenjuPoint> marked;     // the "*" points, in reading order

    explicit BoardDiagram(const char* text) {
        std::string row;
        for (const char* c = text; *c; ++c) {
            if (*c == '\n') {
                if (!row.empty()) rows.push_back(row);
                row.clear();
            } else if (*c != ' ') {
                row += *c;
            }
        }
        if (!row.empty()) rows.push_back(row);
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y)
                if (At(x, y) == 'x') forbidden.push_back({x, y});
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x)
                if (At(x, y) == '*') marked.push_back({x, y});
    }
    char At(int x, int y) const {
        return y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size())
                   ? rows[y][x]
                   : '.';
    }
    bool Valid() const {
        if (rows.size() > 15) return false;
        for (const std::string& r : rows)
            if (r.size() > 15) return false;
        return true;
    }
    RenjuPoint Marked() const { return marked.empty() ? RenjuPoint{-1, -1} : marked.front(); }
    // Sets the stones and computes the list, as a board that was loaded would.
    template <typename Judge>
    void SetUp(Judge& judge) const {
        judge.Reset();
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y)
                if (At(x, y) == 'X' || At(x, y) == 'O') judge.SetCell(x, y, At(x, y));
        judge.RecomputeForbidden();
    }
};
