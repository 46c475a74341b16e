// The layer check on small made-up trees, then on the project's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "layers/LayerCheck.h"

namespace {

// core/a/Core.h (a_core) <- a/Widget.h (vorel_a) <- b/Page.h (vorel_b); c/Peer.h (vorel_c) links
// vorel_a only.
constexpr std::string_view kFixture = R"(unit a_core
file a_core core/a/Core.h
unit vorel_a
file vorel_a a/Widget.h
link vorel_a a_core
unit vorel_b
file vorel_b b/Page.h
file vorel_b b/Page.cpp
link vorel_b vorel_a
unit vorel_c
file vorel_c c/Peer.h
link vorel_c vorel_a
)";

// One tree for the check. The test appends extraManifest to kFixture, so a case spells out only
// what it adds; includes and onDisk stand in for what would otherwise be read from real files.
struct Case {
    const char* name;
    // Whole manifest lines, each ended by a newline. kFixture ends with one too, so the first
    // added line starts cleanly.
    std::string extraManifest;
    std::map<std::string, std::vector<std::string>> includes;
    std::vector<std::string> onDisk;
    // Compared as a whole list, so wording, order and number all count. An empty list means the
    // tree must be sound.
    std::vector<std::string> faults;
};

class LayerCheckCases : public testing::TestWithParam<Case> {};

TEST_P(LayerCheckCases, ReportsEachFault) {
    const Case& c = GetParam();
    // The manifest text goes through the real reader, so a misspelt line in a case stops the test
    // at the assertion below instead of dereferencing an empty optional.
    const auto manifest = ReadLayerManifest(std::string(kFixture) + c.extraManifest);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(CheckLayers({*manifest, c.includes, c.onDisk}), c.faults);
}

// The wording tells the cases apart. vorel_b links vorel_a, so a/ including b/ is "lies below"; b
// and c reach each other by no link, so that is "does not link". Links count through others:
// b/Page.cpp may include core/a/Core.h by way of vorel_a. gtest/gtest.h raises no fault, while
// a/Stray.h, in a unit's folder, does. In LinkCycle the added a_core -> vorel_b closes the
// fixture's vorel_b -> vorel_a -> a_core.
INSTANTIATE_TEST_SUITE_P(
    Trees, LayerCheckCases,
    testing::Values(
        Case{"DownwardSameUnitAndThroughLinks",
             "",
             {{"b/Page.cpp", {"b/Page.h", "a/Widget.h", "core/a/Core.h", "gtest/gtest.h"}}},
             {"b/Page.cpp", "b/Page.h"},
             {}},
        Case{"FromAbove",
             "",
             {{"a/Widget.h", {"b/Page.h"}}},
             {},
             {"a/Widget.h includes b/Page.h: vorel_a lies below vorel_b"}},
        Case{"CoreFromTheQtPartAboveIt",
             "",
             {{"core/a/Core.h", {"a/Widget.h"}}},
             {},
             {"core/a/Core.h includes a/Widget.h: a_core lies below vorel_a"}},
        Case{"PeerThatIsNotLinked",
             "",
             {{"c/Peer.h", {"b/Page.h"}}},
             {},
             {"c/Peer.h includes b/Page.h: vorel_c does not link vorel_b"}},
        Case{"IncludingEachOther",
             "",
             {{"b/Page.h", {"c/Peer.h"}}, {"c/Peer.h", {"b/Page.h"}}},
             {},
             {"b/Page.h includes c/Peer.h: vorel_b does not link vorel_c",
              "c/Peer.h includes b/Page.h: vorel_c does not link vorel_b",
              "folder cycle: b -> c -> b"}},
        Case{"ListedUpwardIncludePasses",
             "upward vorel_a vorel_b\n",
             {{"a/Widget.h", {"b/Page.h"}}},
             {},
             {}},
        Case{"UpwardLinkNoLongerNeeded",
             "upward vorel_a vorel_b\n",
             {{"a/Widget.h", {"core/a/Core.h"}}},
             {},
             {"upward link vorel_a -> vorel_b is needed by no include any more: remove it"}},
        Case{"LinkCycle",
             "link a_core vorel_b\n",
             {},
             {},
             {"link cycle: a_core -> vorel_b -> vorel_a -> a_core"}},
        Case{"IncludeOfAFileNoUnitHolds",
             "",
             {{"b/Page.cpp", {"a/Stray.h"}}},
             {},
             {"b/Page.cpp includes a/Stray.h, which belongs to no unit"}},
        Case{"TwoLibrariesInOneFolder",
             "unit b_core\nfile b_core b/Rules.h\n",
             {},
             {},
             {"folder b holds b_core, vorel_b: one library per folder"}},
        Case{"ProgramBesideItsLibrary",
             "unit prog\nprogram prog\nfile prog b/main.cpp\nlink prog vorel_b\n",
             {{"b/main.cpp", {"b/Page.h"}}},
             {},
             {}},
        // Each unit links what it includes, but x/ and y/ include each other through their
        // cores: the folders no longer show the layers.
        Case{"FolderCycleWithoutALinkCycle",
             "unit x_core\nfile x_core x/Rules.h\nunit y_core\nfile y_core y/Rules.h\n"
             "unit vorel_x\nfile vorel_x x/View.h\nlink vorel_x y_core\n"
             "unit vorel_y\nfile vorel_y y/View.h\nlink vorel_y x_core\n",
             {{"x/View.h", {"y/Rules.h"}}, {"y/View.h", {"x/Rules.h"}}},
             {},
             {"folder x holds vorel_x, x_core: one library per folder",
              "folder y holds vorel_y, y_core: one library per folder",
              "folder cycle: x -> y -> x"}},
        Case{"FileOnDiskInNoUnit",
             "",
             {},
             {"b/Page.h", "b/Helper.h"},
             {"b/Helper.h belongs to no unit: list it in its folder's CMakeLists.txt"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Covers the angle-bracket form, blanks around the hash, a trailing remark, the word #include
// inside a comment, and a quoted name in a comment after code. Two names remain, in source order.
TEST(LayerCheck, ReadsQuotedIncludesOnly) {
    const auto includes = QuotedIncludes(
        "#include <QString>\n#include \"net/Frame.h\"\n  #  include \"a/B.h\" // why\n"
        "// #include is a word\nint x; // \"not/This.h\"\n");
    EXPECT_EQ(includes, (std::vector<std::string>{"net/Frame.h", "a/B.h"}));
}

// In turn: a file line without its second word, an unknown keyword, a link with one word too many,
// and a program without a name. Each must refuse the whole manifest.
TEST(LayerCheck, RefusesAManifestLineItCannotRead) {
    EXPECT_FALSE(ReadLayerManifest("file only_one_word\n"));
    EXPECT_FALSE(ReadLayerManifest("links a b\n"));
    EXPECT_FALSE(ReadLayerManifest("link a b c\n"));
    EXPECT_FALSE(ReadLayerManifest("program\n"));
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so callers must notice that themselves.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The project itself: the manifest of this build and the sources as they are on disk.
TEST(LayerCheck, ProjectFollowsItsLayers) {
    namespace fs = std::filesystem;
    const fs::path root = VOREL_SOURCE_DIR;
    const auto manifest = ReadLayerManifest(ReadAll(fs::path(VOREL_BINARY_DIR) / "layers.txt"));
    ASSERT_TRUE(manifest) << "layers.txt is unreadable";
    // Without this, a manifest that names no files would leave the loops below with nothing to
    // read.
    ASSERT_FALSE(manifest->unitOf.empty());

    LayerInput input{*manifest, {}, {}};
    std::set<std::string> folders;
    // One pass gathers each file's includes and the folders to scan. The set keeps a folder with
    // many files from being scanned more than once.
    for (const auto& [file, _] : manifest->unitOf) {
        input.includes[file] = QuotedIncludes(ReadAll(root / file));
        folders.insert(fs::path(file).parent_path().generic_string());
    }
    for (const std::string& folder : folders) {
        // Does not descend: a subfolder is looked at only if some unit has a file directly in it.
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            // Paths are stored relative to the root and with forward slashes, the form the
            // manifest uses, so that names compare equal on Windows too.
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                input.sourcesOnDisk.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    const std::vector<std::string> faults = CheckLayers(input);
    // Joins the faults into one message, so a failing run shows them all at once.
    std::string report;
    for (const std::string& f : faults) report += f + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

}  // namespace
