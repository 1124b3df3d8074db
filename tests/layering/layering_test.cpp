// The game's folders keep their layers. Bottom first:
//   support < shell (ground) < records < level < map < actors < gameplay < hud < game < shell (top)
// records/ holds what every play folder reads: the catalogue of pictures,
// the sounds and the one GameStatus record.
// The shell's top is the program itself (main, the main loop, start-up and
// options); nothing below includes it. An include that runs back up the
// layers is allowed only where it is listed below with the reason the game
// needs it, so every such edge stays visible. tools/include_graph.py prints
// the whole graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> GAME_FOLDERS = {"support", "shell", "records", "level", "map", "actors", "gameplay", "hud", "game"};
const std::set<std::string> SHELL_TOP = {"shell/main", "shell/main_loop", "shell/startup", "shell/options"};

int layer_of(const std::string& module) {
    if (SHELL_TOP.count(module)) return static_cast<int>(GAME_FOLDERS.size());
    const std::string folder = module.substr(0, module.find('/'));
    auto at = std::find(GAME_FOLDERS.begin(), GAME_FOLDERS.end(), folder);
    return static_cast<int>(at - GAME_FOLDERS.begin());
}

// An include allowed to run back up. `from` is a module or "folder/*".
struct AllowedEdge {
    const char* from;
    const char* to;
    const char* reason;
};

const AllowedEdge ALLOWED_BACK_EDGES[] = {
    {"level/*", "gameplay/enemy_types", "a level record holds its enemy records, and the checker refuses unknown kinds"},
    {"level/level_check", "map/tiles", "the checker knows door, lever and trigger codes from the tile table"},
    {"map/*", "actors/camera", "the map, the editor and the overlay are drawn through the camera"},
    {"map/debug_overlay", "actors/player", "the overlay shows the player's place and footing"},
    {"map/editor_objects", "gameplay/enemy_types", "the editor places bears of each kind as the level reader builds them"},
    {"map/editor_objects", "actors/player", "the editor stands the spawn and door arrivals where the bear's box fits"},
};

bool matches(const std::string& pattern, const std::string& module) {
    if (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, "/*") == 0)
        return module.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == module;
}

const AllowedEdge* allowance_for(const std::string& from, const std::string& to) {
    for (const AllowedEdge& allowed : ALLOWED_BACK_EDGES)
        if (matches(allowed.from, from) && matches(allowed.to, to)) return &allowed;
    return nullptr;
}

// A module is a file pair: shell/waits.h and shell/waits.cpp are "shell/waits".
struct IncludeGraph {
    std::set<std::string> modules;
    std::map<std::pair<std::string, std::string>, std::string> edges;  // edge -> a file that makes it
};

IncludeGraph read_include_graph(const fs::path& root) {
    IncludeGraph graph;
    const std::regex include_line(R"re(^\s*#\s*include\s+"([a-z_0-9]+/[A-Za-z_0-9]+)\.h")re");
    std::vector<std::pair<std::string, std::string>> includes;  // (file, module it names)
    for (const std::string& folder : GAME_FOLDERS) {
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".h" && path.extension() != ".cpp") continue;
            const std::string module = folder + "/" + path.stem().string();
            graph.modules.insert(module);
            std::ifstream in(path);
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (std::regex_search(line, m, include_line) && m[1] != module)
                    includes.push_back({folder + "/" + path.filename().string(), m[1]});
            }
        }
    }
    for (const auto& [file, target] : includes) {
        const std::string from = file.substr(0, file.rfind('.'));
        if (graph.modules.count(target)) graph.edges.emplace(std::make_pair(from, target), file);
    }
    return graph;
}

const IncludeGraph& game_graph() {
    static const IncludeGraph graph = read_include_graph(PAWBRAWL_SOURCE_DIR);
    return graph;
}

TEST(Layering, EveryIncludeBackUpTheLayersIsAnAllowedOne) {
    std::ostringstream unlisted;
    for (const auto& [edge, file] : game_graph().edges) {
        const auto& [from, to] = edge;
        if (layer_of(to) <= layer_of(from)) continue;
        if (!allowance_for(from, to))
            unlisted << "  " << file << " includes " << to << ".h (" << from << " is below " << to << ")\n";
    }
    EXPECT_TRUE(unlisted.str().empty()) << "includes that run back up the layers:\n"
                                        << unlisted.str()
                                        << "pass what is needed in from above, move it down, or list the edge "
                                           "with its reason in ALLOWED_BACK_EDGES";
}

TEST(Layering, NothingBelowTheShellsTopIncludesIt) {
    // Stricter than the list: no allowance ever covers the program itself.
    for (const auto& [edge, file] : game_graph().edges) {
        if (SHELL_TOP.count(edge.second) && !SHELL_TOP.count(edge.first))
            ADD_FAILURE() << file << " includes " << edge.second << ".h, the top of the program";
    }
}

TEST(Layering, TheReaderSeesTheWholeGame) {
    // A reader that found nothing would pass every check above.
    const IncludeGraph& graph = game_graph();
    EXPECT_GT(graph.modules.size(), 50u);
    EXPECT_TRUE(graph.modules.count("shell/platform"));
    EXPECT_TRUE(graph.edges.count({"shell/main_loop", "game/tick"}));
    EXPECT_TRUE(graph.edges.count({"level/level_check", "map/tiles"}));
    EXPECT_TRUE(graph.edges.count({"game/frame", "map/map_draw"}));
}

// Modules that include one another round a loop can only be understood,
// built and tested together: such a loop stays small (today the largest is
// the game flow's own, inside game/).
constexpr size_t LARGEST_INCLUDE_LOOP = 12;

TEST(Layering, NoIncludeLoopHoldsMoreThanTwelveModules) {
    const IncludeGraph& graph = game_graph();
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [edge, file] : graph.edges) out[edge.first].push_back(edge.second);
    // Tarjan's strongly connected components; the graph is small, so recursion is fine.
    std::map<std::string, int> index, low;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        index[node] = low[node] = counter++;
        stack.push_back(node);
        on_stack.insert(node);
        for (const std::string& next : out[node]) {
            if (!index.count(next)) {
                visit(next);
                low[node] = std::min(low[node], low[next]);
            } else if (on_stack.count(next)) {
                low[node] = std::min(low[node], index[next]);
            }
        }
        if (low[node] != index[node]) return;
        std::vector<std::string> loop;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            on_stack.erase(member);
            loop.push_back(member);
        } while (member != node);
        if (loop.size() > LARGEST_INCLUDE_LOOP) {
            std::ostringstream names;
            for (const std::string& n : loop) names << " " << n;
            ADD_FAILURE() << "an include loop of " << loop.size() << " modules:" << names.str();
        }
    };
    for (const std::string& module : graph.modules)
        if (!index.count(module)) visit(module);
}

TEST(Layering, AllowancesMatchByModuleOrFolder) {
    EXPECT_TRUE(allowance_for("level/level_check", "map/tiles"));
    EXPECT_TRUE(allowance_for("level/level", "gameplay/enemy_types"));
    EXPECT_TRUE(allowance_for("map/editor", "actors/camera"));
    EXPECT_FALSE(allowance_for("level/map", "map/tiles"));
    EXPECT_FALSE(allowance_for("map/tiles", "actors/player"));
    EXPECT_FALSE(allowance_for("level/map", "map/editor"));
    EXPECT_FALSE(allowance_for("shell/input", "game/tick"));
    EXPECT_FALSE(allowance_for("gameplay/doors", "game/menus"));
    // "game/*" must not match "gameplay/...".
    EXPECT_FALSE(matches("game/*", "gameplay/doors"));
}

}  // namespace
