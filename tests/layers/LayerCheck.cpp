// Checks includes against the units and links of the build.
#include "layers/LayerCheck.h"

#include <functional>
#include <sstream>

namespace {

std::string FolderOf(const std::string& path) {
    // Cuts at the last slash: "core/board/Sgf.h" gives "core/board", and a path without a slash
    // gives the empty folder name.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Every unit `unit` reaches through links (not upward ones), itself excluded.
std::set<std::string> Below(const LayerManifest& m, const std::string& unit) {
    std::set<std::string> seen;
    std::vector<std::string> todo{unit};
    while (!todo.empty()) {
        // Copied, not referenced, because pop_back destroys the element while the name is still
        // needed.
        const std::string u = todo.back();
        todo.pop_back();
        const auto it = m.links.find(u);
        // A unit that appears only as the target of a link has no entry and so adds nothing
        // further.
        if (it == m.links.end()) continue;
        for (const std::string& d : it->second) {
            // Queuing a unit only on its first insertion keeps the walk finite even when the links
            // form a cycle, which CheckLayers reports but doesn't stop at.
            if (seen.insert(d).second) todo.push_back(d);
        }
    }
    return seen;
}

// Each cycle a depth-first walk of `graph` closes, as "a -> b -> a", in a fixed order.
std::vector<std::string> Cycles(const std::map<std::string, std::set<std::string>>& graph) {
    std::vector<std::string> cycles;
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    // A std::function, so that the lambda can call itself by name; it shares the state, the path
    // and the result list by reference through the whole recursion.
    std::function<void(const std::string&)> visit = [&](const std::string& u) {
        state[u] = 1;
        path.push_back(u);
        const auto it = graph.find(u);
        if (it != graph.end()) {
            for (const std::string& d : it->second) {
                // Looking up an unseen node creates it with 0, meaning not visited yet. A
                // neighbour in state 1 is still on the path, so this edge closes a cycle; one in
                // state 2 is skipped, so its subtree isn't walked or reported twice.
                if (state[d] == 1) {
                    std::string cycle;
                    bool on = false;
                    for (const std::string& p : path) {
                        // Drops the part of the path that leads to the cycle: with path x, a, b
                        // and an edge from b to a, the text starts at a and becomes "a -> b -> a".
                        on = on || p == d;
                        if (on) cycle += p + " -> ";
                    }
                    cycles.push_back(cycle + d);
                } else if (state[d] == 0) {
                    visit(d);
                }
            }
        }
        // Leaving the path and turning 2 belong together: a node left at 1 would make later edges
        // to it look like cycles.
        path.pop_back();
        state[u] = 2;
    };
    // Starting from each unvisited node reaches the separate parts of the graph too, and the
    // sorted map makes the order of the reports repeatable.
    for (const auto& [node, _] : graph) {
        if (state[node] == 0) visit(node);
    }
    return cycles;
}

}  // namespace

// Reads one record a line, split at white space: "unit U", "program P", "file U path", "link A B"
// or "upward A B". The first malformed line or unknown kind rejects the whole manifest, while
// empty lines are skipped.
std::optional<LayerManifest> ReadLayerManifest(std::string_view text) {
    LayerManifest m;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string kind, a, b, extra;
        words >> kind >> a;
        if (a.empty()) return std::nullopt;
        if (kind == "unit") {
            // The lookup alone creates an empty link set, so a unit without links still appears in
            // the graph; links already read for it are kept.
            m.links[a];
            continue;
        }
        if (kind == "program") {
            m.programs.insert(a);
            continue;
        }
        words >> b;
        // The three-word kinds need exactly three words; a fourth makes the line malformed.
        if (b.empty() || (words >> extra)) return std::nullopt;
        if (kind == "file") {
            // The unit comes first on the line and the path second, the reverse of the map's key
            // and value. For a path listed twice the later unit wins.
            m.unitOf[b] = a;
        } else if (kind == "link") {
            m.links[a].insert(b);
        } else if (kind == "upward") {
            m.upward.insert({a, b});
        } else {
            return std::nullopt;
        }
    }
    return m;
}

// Scans the text line by line without preprocessing, so an include in an inactive #if branch is
// returned as well. Includes in angle brackets have no quotes and drop out.
std::vector<std::string> QuotedIncludes(std::string_view text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Moves on before any `continue` below can skip the rest of the loop body, which would
        // otherwise repeat the same line for ever.
        pos = end + 1;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] != '#') continue;
        line.remove_prefix(first + 1);
        // Allows "#  include". With nothing after the '#' the search gives npos, and the min turns
        // that into the line's length, since remove_prefix must not go past the end.
        line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
        if (!line.starts_with("include")) continue;
        const auto open = line.find('"');
        // A missing opening quote passes its npos on to `close`, so the single test below covers
        // both quotes.
        const auto close = open == std::string_view::npos ? open : line.find('"', open + 1);
        if (close == std::string_view::npos) continue;
        out.emplace_back(line.substr(open + 1, close - open - 1));
    }
    return out;
}

// Returns one text per fault, and an empty list when the rules hold. Paths are compared as plain
// text, so includes must be spelled the way the manifest spells its files.
std::vector<std::string> CheckLayers(const LayerInput& input) {
    const LayerManifest& m = input.manifest;
    std::vector<std::string> faults;

    // The links alone must go one way.
    for (const std::string& cycle : Cycles(m.links)) faults.push_back("link cycle: " + cycle);

    // Tells an include of the project's own folders from one of an outside library: only the
    // former is a fault when no unit lists it.
    std::set<std::string> folders;
    for (const auto& [file, _] : m.unitOf) folders.insert(FolderOf(file));

    std::map<std::string, std::set<std::string>> below;
    for (const auto& [unit, _] : m.links) below[unit] = Below(m, unit);

    std::set<std::pair<std::string, std::string>> upwardUsed;
    for (const auto& [file, includes] : input.includes) {
        const auto own = m.unitOf.find(file);
        // Without a unit there is nothing to compare; the loop over sourcesOnDisk reports such a
        // file if it is named there.
        if (own == m.unitOf.end()) continue;
        const std::string& from = own->second;
        for (const std::string& inc : includes) {
            const auto target = m.unitOf.find(inc);
            if (target == m.unitOf.end()) {
                if (folders.count(FolderOf(inc)))
                    faults.push_back(file + " includes " + inc + ", which belongs to no unit");
                continue;
            }
            const std::string& to = target->second;
            // Links count transitively: if a links b and b links c, a file of a may include one of
            // c. An include allowed this way doesn't mark an upward link as used.
            if (to == from || below[from].count(to)) continue;
            if (m.upward.count({from, to})) {
                upwardUsed.insert({from, to});
                continue;
            }
            // Only picks the wording: if server links core and a core file includes a server file,
            // the fault says that core lies below server.
            const bool above = below[to].count(from) != 0;
            faults.push_back(file + " includes " + inc + ": " + from +
                             (above ? " lies below " : " does not link ") + to);
        }
    }
    for (const auto& edge : m.upward) {
        if (!upwardUsed.count(edge))
            faults.push_back("upward link " + edge.first + " -> " + edge.second +
                             " is needed by no include any more: remove it");
    }
    for (const std::string& file : input.sourcesOnDisk) {
        if (!m.unitOf.count(file))
            faults.push_back(file + " belongs to no unit: list it in its folder's CMakeLists.txt");
    }

    // A folder is one library (a program's files may stand beside it), so the folders show the
    // layers; and the folders include each other one way, whatever the units say.
    std::map<std::string, std::set<std::string>> librariesOf;
    for (const auto& [file, unit] : m.unitOf) {
        if (!m.programs.count(unit)) librariesOf[FolderOf(file)].insert(unit);
    }
    for (const auto& [folder, libraries] : librariesOf) {
        if (libraries.size() < 2) continue;
        std::string names;
        for (const std::string& l : libraries) names += (names.empty() ? "" : ", ") + l;
        faults.push_back("folder " + folder + " holds " + names + ": one library per folder");
    }
    std::map<std::string, std::set<std::string>> folderIncludes;
    for (const auto& [file, includes] : input.includes) {
        if (!m.unitOf.count(file)) continue;
        for (const std::string& inc : includes) {
            // Includes within one folder are left out, as each would show up as a folder that
            // includes itself. Includes allowed by an upward link do count, so they can still
            // close a folder cycle.
            if (m.unitOf.count(inc) && FolderOf(inc) != FolderOf(file))
                folderIncludes[FolderOf(file)].insert(FolderOf(inc));
        }
    }
    for (const std::string& cycle : Cycles(folderIncludes))
        faults.push_back("folder cycle: " + cycle);
    return faults;
}
