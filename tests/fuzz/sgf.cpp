// The SGF reader on any file: a game it reads is a well-formed load string of board moves, a
// refusal says why, the file written from the loaded board reads back as the same game, and the
// tree written whole reads back as the same tree.
#include "core/board/Sgf.h"

#include <string>

#include "FuzzSupport.h"
#include "core/board/BoardPanel.h"
#include "core/board/MoveCode.h"
#include "core/board/SgfTree.h"
#include "core/records/HeadlessPage.h"

namespace {

// Valid UTF-8 for any GBK text: the characters of the saved date as themselves, all else U+FFFD.
std::string DecodeForTest(std::string_view gbk) {
    std::string out;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out += gbk[i];
            continue;
        }
        const std::string_view pair = gbk.substr(i, 2);
        out += pair == "\xC4\xEA"   ? "年"
               : pair == "\xD4\xC2" ? "月"
               : pair == "\xC8\xD5" ? "日"
                                    : "\xEF\xBF\xBD";
        ++i;
    }
    return out;
}

void CheckTreeRoundTrip(std::string_view file, const SgfGame& game) {
    const SgfTreeRead read = ReadSgfTree(file, DecodeForTest);
    FUZZ_CHECK(read.game.loadString == game.loadString && read.game.refusal == game.refusal);
    if (!game.IsRead()) return;
    const std::string written = WriteSgfTree(read.tree, std::nullopt);
    const SgfTreeRead again = ReadSgfTree(written, DecodeForTest);
    FUZZ_CHECK(again.game.IsRead() && again.cutBranches == 0);
    FUZZ_CHECK(again.tree.SameGame(read.tree));
    FUZZ_CHECK(WriteSgfTree(again.tree, std::nullopt) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const SgfGame game = ReadSgf(file);
    CheckTreeRoundTrip(file, game);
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
