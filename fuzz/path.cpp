// Fuzzes the rule for names from data files: whatever the name, an accepted
// one resolves inside its folder, with no "." or ".." step, no control byte
// and no doubled separator left in it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/safe_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const FOLDERS[] = {"levels and maps/", "images/tiles/",
                                          "/home/p/.local/share/pawbrawl/levels and maps"};
    if (size == 0) return 0;
    std::string folder = FOLDERS[data[0] % 3];
    std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);
    SafePath p = safe_path(folder, name);
    if (!p.ok) {
        if (p.reason.empty() || !p.path.empty()) abort();
        return 0;
    }
    if (!p.reason.empty()) abort();
    if (folder.back() != '/') folder += '/';
    if (p.path.compare(0, folder.size(), folder) != 0) abort();
    std::string_view rest = std::string_view(p.path).substr(folder.size());
    if (rest.empty() || rest.front() == '/' || rest.back() == '/') abort();
    if (rest.find("//") != std::string_view::npos || rest.find('\\') != std::string_view::npos) abort();
    std::string with_ends = "/" + std::string(rest) + "/";
    if (with_ends.find("/../") != std::string::npos || with_ends.find("/./") != std::string::npos) abort();
    for (char c : rest)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) abort();
    return 0;
}
