// The layer check: every include between units follows a link of the build, the links go one
// way, every folder is one library, and the folders include each other one way. The units, their
// files and links come from layers.txt, which CMake writes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct LayerManifest {
    std::map<std::string, std::string> unitOf;             // project-relative file -> unit
    std::map<std::string, std::set<std::string>> links;    // unit -> units it links
    std::set<std::pair<std::string, std::string>> upward;  // links that go the wrong way
    std::set<std::string> programs;  // units that are programs, whose files may stand beside a library
};

// Reads the "unit", "program", "file", "link" and "upward" lines; nothing for a line it cannot read.
std::optional<LayerManifest> ReadLayerManifest(std::string_view text);

// The project-relative names of a source text's quoted includes, in order.
std::vector<std::string> QuotedIncludes(std::string_view text);

struct LayerInput {
    LayerManifest manifest;
    std::map<std::string, std::vector<std::string>> includes;  // file -> its quoted includes
    std::vector<std::string> sourcesOnDisk;  // every .h and .cpp in the folders of the units
};

// One line per fault: an include that no link allows, a link cycle, an upward link that no
// include needs any more, a file of a unit's folder that belongs to no unit, a folder holding
// files of two libraries, a cycle of folders including each other (a folder is the directory of
// its files). Empty when sound.
std::vector<std::string> CheckLayers(const LayerInput& input);
