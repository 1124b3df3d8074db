// A failed F4 names the file and the system's reason, and the old level file
// is kept: a read-only level, a full disk, a folder the player cannot write.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "records/game_status.h"
#include "level/level.h"
#include "level/map.h"
#include "map/editor.h"
#include "shell/script.h"
#include "support/save_file.h"
#include "tests/level/level_test_support.h"

namespace {

// Installed through save_write_function in place of write. It sets errno to ENOSPC and returns -1,
// so the save fails as on a full disk and reports the system's text for ENOSPC.
ssize_t disk_full(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

// F4 in the editor, once.
void press_f4() {
    // The bitmap is made only once and reused by later calls.
    if (!draw_buffer) draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    editor = MapEditor{};
    // The keys for each update_editor call below are set in active_frame, so each call sees one
    // frame's input.
    script_active = true;
    active_frame = ScriptFrame{};
    active_frame.keys[KEY_F4] = true;
    update_editor();
    // A level the checker finds problems in: the editor asks first, and Y saves.
    active_frame = ScriptFrame{};
    // An empty frame between F4 and Y, so Y arrives on a frame of its own.
    update_editor();
    active_frame.keys[KEY_Y] = true;
    update_editor();
    // Input is handed back and the frame emptied, so no key stays down for later tests.
    script_active = false;
    active_frame = ScriptFrame{};
}

TEST(SaveErrors, AFailedF4NamesTheFileAndTheReasonAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        mode_t file_mode;
        mode_t folder_mode;
        SaveWriteFunction write;
        const char* reason;
        bool needs_non_root;
    };
    // The read-only case expects the game's own reason, the other two the system's. The folder
    // case is skipped under root, for which mode 0555 does not stop writing.
    const Case cases[] = {
        {"a read-only level file", 0444, 0755, ::write, "the file is read-only", false},
        {"a full disk", 0644, 0755, disk_full, "No space left on device", false},
        {"a folder the player cannot write", 0644, 0555, ::write, "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_non_root && ::geteuid() == 0) continue;  // root writes into any folder
        ScratchGameDir dir("save_errors");
        const std::string file = dir.levels_path("mine.lv2");
        dir.put_level("mine.lv2", "[params]\ntitle: Mine\n[////////////////]\n");
        ASSERT_EQ(::chmod(file.c_str(), c.file_mode), 0);
        ASSERT_EQ(::chmod((dir.dir + "/levels and maps").c_str(), c.folder_mode), 0);
        // The level in memory differs from the file (its title is Changed), so a save that went
        // through would change the bytes checked below.
        clear_level(level);
        level.map_count = 1;
        level.title = "Changed";
        game.current_level_name = "mine.lv2";
        save_write_function = c.write;
        press_f4();
        // write is put back, and the folder made writable again, before anything is checked, so a
        // failed check cannot leave them for the next case.
        save_write_function = ::write;
        ::chmod((dir.dir + "/levels and maps").c_str(), 0755);
        // The message gives the reason first, then the file's path within the game folder after "
        // | ".
        EXPECT_TRUE(wait_log_has(std::string("unable to save map: ") + c.reason + " | \"levels and maps/mine.lv2\""))
            << (wait_log.empty() ? "" : wait_log.back());
        EXPECT_EQ(read_file_bytes(file), "[params]\ntitle: Mine\n[////////////////]\n");
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.file_mode);
        // The folder must still hold exactly one entry, mine.lv2. ls -A counts hidden names too,
        // so no file the save left behind passes.
        EXPECT_EQ(std::system(("test $(ls -A '" + dir.dir + "/levels and maps' | wc -l) -eq 1").c_str()), 0);
    }
}

// The reason also reaches callers of the save helper itself.
TEST(SaveErrors, TheSaveHelperGivesTheReason) {
    ScratchGameDir dir("save_reason");
    std::string reason;
    // A plain file in the way makes any path under it fail with the system's "Not a directory".
    ASSERT_TRUE(write_file_bytes(dir.dir + "/file", "x"));
    EXPECT_FALSE(save_file_replacing(dir.dir + "/file/inside.txt", "y", &reason));
    EXPECT_EQ(reason, "Not a directory");
    // A folder as the target gets the helper's own reason instead.
    EXPECT_FALSE(save_file_replacing(dir.dir + "/levels and maps", "y", &reason));
    EXPECT_EQ(reason, "it is not a plain file");
    // Cleared first, so the empty check shows that a success leaves no reason.
    reason.clear();
    EXPECT_TRUE(save_file_replacing(dir.dir + "/fresh.txt", "z", &reason));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(read_file_bytes(dir.dir + "/fresh.txt"), "z");
}

}  // namespace
