// The SGF reader on any file: a game it reads is a well-formed load string of board moves, a
// refusal says why, and the file written from the loaded board reads back as the same game.
#include "core/board/Sgf.h"

#include <string>

#include "FuzzSupport.h"
#include "core/board/BoardPanel.h"
#include "core/board/MoveCode.h"
#include "core/records/HeadlessPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const SgfGame game = ReadSgf(file);
    if (!game.IsRead()) {
        FUZZ_CHECK(game.loadString.empty());
        FUZZ_CHECK(game.moveNumber >= 0 && game.moveNumber <= kMaxMoves + 1);
        FUZZ_CHECK(!SgfRefusalText(game).empty());
        return 0;
    }
    const std::string& load = game.loadString;
    FUZZ_CHECK(load.size() >= 3);
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(load[i] >= '0' && load[i] <= '9');
        count = count * 10 + (load[i] - '0');
    }
    FUZZ_CHECK(count <= kMaxMoves);
    FUZZ_CHECK(load.size() == 3 + 3 * static_cast<std::size_t>(count));
    for (std::size_t at = 3; at < load.size(); at += 3) {
        FUZZ_CHECK(ParseMoveCode(std::string_view(load).substr(at, 3)).has_value());
    }

    HeadlessPage page;
    BoardPanel board(page);
    board.LoadGame(load);
    const MoveList& list = board.MainList();
    FUZZ_CHECK(list.m_total == count && list.m_current == count);
    std::string placed;
    for (int i = 0; i < list.m_total; ++i) placed += MoveCodeOf(list.m_moves[i]);
    FUZZ_CHECK(placed == load.substr(3));
    if (count == 0) return 0;
    const SgfGame again = ReadSgf(WriteSgf(list, {2026, 12, 24}));
    FUZZ_CHECK(again.IsRead() && again.loadString == load);
    return 0;
}
