// The rule for names taken from data files: every hostile name is refused
// with a reason, every plain name resolves inside its folder.
#include "support/safe_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafePath, HostileNamesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::string name;
        const char* reason_has;
    };
    // The length 13 in the NUL case keeps the NUL and the bytes after it inside the name; a name
    // built from the bare literal would stop at "a". The 256-byte names sit one past the 255 that
    // the next test accepts.
    const Case cases[] = {
        {"climbing out", "../outside/victim.lv2", "leads outside \"levels and maps/\""},
        {"climbing far out", "../../../../tmp/x.lv2", "leads outside"},
        {"climbing out after a folder", "a/../../b.lv2", "leads outside"},
        {"climbing out through the tile folder", "images/tiles/../../../../outside_tile.bmp", "leads outside"},
        {"backslashes climb too", "..\\..\\x.lv2", "leads outside"},
        {"a bare ..", "..", "leads outside"},
        {"absolute", "/etc/passwd", "absolute"},
        {"absolute with backslash", "\\tmp\\x.lv2", "absolute"},
        {"empty", "", "empty"},
        {"NUL inside", std::string("a\0../../x.lv2", 13), "control character"},
        {"line feed", "a\nb.lv2", "control character"},
        {"escape byte", "a\x1b[2Jb.lv2", "control character"},
        {"delete byte", "a\x7f.lv2", "control character"},
        {"broken UTF-8", "caf\xc3.lv2", "not UTF-8"},
        {"very long", std::string(256, 'n'), "longer than 255 bytes"},
        {"very very long", std::string(100000, 'n'), "longer than 255 bytes"},
        {"the folder itself", ".", "folder, not a file"},
        {"a folder that ends in a slash", "sub/", "folder, not a file"},
        {"up and back in again ending on the folder", "a/..", "folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses the level folder, the one the first reason names.
        SafePath p = safe_path("levels and maps/", c.name);
        EXPECT_FALSE(p.ok) << p.path;
        // A refused name carries no path at all, so a caller that ignores ok still has nothing to
        // open.
        EXPECT_TRUE(p.path.empty());
        // Reasons are matched by substring, so the wording around each key phrase may change.
        EXPECT_NE(p.reason.find(c.reason_has), std::string::npos) << p.reason;
    }
}

TEST(SafePath, NamesInsideTheFolderResolveThere) {
    struct Case {
        const char* folder;
        std::string name;
        const char* path;
    };
    // Names are normalized: backslashes become slashes, "." and doubled slashes drop out, "a/.."
    // cancels out, and ".." counts only as a whole part, so "dots..in..name.bmp" stays as it is. A
    // folder given without a trailing slash still gets one.
    const Case cases[] = {
        {"levels and maps/", "level_1.lv2", "levels and maps/level_1.lv2"},
        {"levels and maps/", "My Level 3.lv2", "levels and maps/My Level 3.lv2"},
        {"levels and maps/", "a/../b.lv2", "levels and maps/b.lv2"},
        {"levels and maps/", "./sub//x.lv2", "levels and maps/sub/x.lv2"},
        {"images/tiles/", "sub\\grass.bmp", "images/tiles/sub/grass.bmp"},
        {"images/tiles/", "dots..in..name.bmp", "images/tiles/dots..in..name.bmp"},
        {"images/backgrounds", "hill_3.bmp", "images/backgrounds/hill_3.bmp"},
        {"/home/p/.local/share/pawbrawl/levels and maps/", "mine.lv2",
         "/home/p/.local/share/pawbrawl/levels and maps/mine.lv2"},
        {"levels and maps/", "ünïcode.lv2", "levels and maps/ünïcode.lv2"},
        {"levels and maps/", std::string(255, 'n'), nullptr},
    };
    for (const Case& c : cases) {
        // Only 40 bytes go into the trace, so the 255-byte name does not flood the output.
        SCOPED_TRACE(c.name.substr(0, 40));
        SafePath p = safe_path(c.folder, c.name);
        EXPECT_TRUE(p.ok) << p.reason;
        EXPECT_TRUE(p.reason.empty());
        // The 255-byte case has no expected path: it only needs to pass and stay inside its
        // folder.
        if (c.path) {
            EXPECT_EQ(p.path, c.path);
        }
        // rfind from position 0 is a prefix test: the result must begin with the folder exactly as
        // it was passed.
        EXPECT_EQ(p.path.rfind(c.folder, 0), 0u);
    }
}

}  // namespace
