// Following a data file's name inside its folder, and refusing it when it
// would lead anywhere else.
#include "support/safe_path.h"

#include <vector>

#include "support/utf8.h"

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

SafePath refused(std::string reason) {
    SafePath out;
    out.reason = std::move(reason);
    return out;
}

}  // namespace

// The checks run in order, and the first that fails gives the reason. Control bytes are tested
// before UTF-8, so a NUL gets the control-character reason.
SafePath safe_path(std::string_view folder, std::string_view name) {
    if (name.empty()) return refused("the name is empty");
    if (name.size() > SAFE_NAME_MAX_BYTES)
        return refused("the name is longer than " + std::to_string(SAFE_NAME_MAX_BYTES) + " bytes");
    for (char c : name)
        if (is_control(static_cast<unsigned char>(c))) return refused("the name holds a control character");
    if (!valid_utf8(name)) return refused("the name is not UTF-8 text");
    if (is_separator(name[0])) return refused("the name is an absolute path");

    std::vector<std::string_view> parts;
    std::string_view last;
    size_t start = 0;
    // `<=` makes a trailing separator yield a final empty part, so "a/b/" is refused as a folder.
    // "a/../b" goes [a], then [], then [b], giving folder + "b".
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        std::string_view part = name.substr(start, end - start);
        last = part;
        if (part == "..") {
            // A ".." with nothing left to drop climbs out, as in "../x" or "a/../../x".
            if (parts.empty()) return refused("the name leads outside \"" + std::string(folder) + "\"");
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty() || last.empty() || last == "." || last == "..")
        return refused("the name is a folder, not a file");

    SafePath out;
    out.ok = true;
    out.path = std::string(folder);
    // A '/' is added only between a non-empty folder and the name; an empty folder yields a
    // relative path.
    if (!out.path.empty() && !is_separator(out.path.back())) out.path += '/';
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.path += '/';
        out.path += parts[i];
    }
    return out;
}
