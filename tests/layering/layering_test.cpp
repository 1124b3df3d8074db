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
    // Still to be turned into calls from above or hooks set by the layer above.
    {"records/resources", "game/*", "the catalogue reads the world and loads the title level after loading"},
    {"records/resources", "level/world", "the catalogue reads the world after loading"},
    {"records/resources", "map/tiles", "the catalogue rebuilds the tile set after loading"},
    {"records/resources", "gameplay/particles", "the catalogue sets up the effects' pictures"},
    {"records/resources", "hud/hud", "the catalogue sets up the HUD's pictures"},
    // The design's own backward edges.
    {"level/map", "map/tiles", "reading a map rebuilds the tile set"},
    {"level/level_check", "map/tiles", "the checker knows door, lever and trigger codes from the tile table"},
    {"level/level", "gameplay/enemy_types", "level records hold enemy records"},
    {"level/level_check", "gameplay/enemy_types", "the checker refuses enemy kinds the game does not know"},
    {"level/world", "game/level_flow", "the world's operations load levels"},
    {"actors/physics", "gameplay/triggers", "a mover touching a trigger cell switches the trigger"},
    {"gameplay/doors", "game/transitions", "passing a door enters the other map"},
    {"gameplay/doors", "game/level_flow", "a door tells the player on the message line why it stays shut"},
    {"map/*", "actors/camera", "the map, the editor and the overlay are drawn through the camera"},
    {"map/tiles", "actors/player", "levers are pulled where the player stands"},
    {"map/debug_overlay", "actors/player", "the overlay shows the player's place and footing"},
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
    EXPECT_TRUE(graph.edges.count({"level/map", "map/tiles"}));
    EXPECT_TRUE(graph.edges.count({"game/frame", "map/map_draw"}));
}

TEST(Layering, AllowancesMatchByModuleOrFolder) {
    EXPECT_TRUE(allowance_for("level/map", "map/tiles"));
    EXPECT_TRUE(allowance_for("records/resources", "game/music"));
    EXPECT_TRUE(allowance_for("gameplay/doors", "game/transitions"));
    EXPECT_FALSE(allowance_for("level/map", "map/editor"));
    EXPECT_FALSE(allowance_for("shell/input", "game/tick"));
    EXPECT_FALSE(allowance_for("gameplay/doors", "game/menus"));
    // "game/*" must not match "gameplay/...".
    EXPECT_FALSE(matches("game/*", "gameplay/doors"));
}

}  // namespace
