/*
 * Turns a ghost track into its text form and back, one sample per tick. Writing keeps the last
 * sample and a pending step: a map line and an at line open each map, a look line marks each
 * change of picture or facing, and equal moves in a row gather into one step line with a *N
 * repeat. Reading checks the three header lines in order, then rebuilds each sample from the map
 * and look in force and the place it moves to. Every value read is range checked, and any fault
 * leaves the output track empty.
 */
#include "game/ghost_track.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "game/record_text.h"
#include "support/utf8.h"

namespace {

constexpr const char* MAGIC = "pawbrawl ghost";

int clamp_to(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

// Each field is clamped to the range the reader accepts, so the narrowing casts keep the value.
GhostSample clamped_ghost_sample(int map, int x, int y, int picture, bool facing_right) {
    GhostSample s;
    s.map = static_cast<int16_t>(clamp_to(map, 0, GHOST_MAX_MAP));
    s.x = static_cast<int16_t>(clamp_to(x, -GHOST_PLACE_LIMIT, GHOST_PLACE_LIMIT));
    s.y = static_cast<int16_t>(clamp_to(y, -GHOST_PLACE_LIMIT, GHOST_PLACE_LIMIT));
    s.picture = static_cast<uint8_t>(clamp_to(picture, 0, GHOST_LAST_PICTURE));
    s.facing_right = facing_right;
    return s;
}

std::string format_ghost_track(const GhostTrack& track) {
    std::ostringstream out;
    char hash[24];
    // Sixteen zero-padded lowercase hex digits, the exact form the reader's hash line demands; the
    // buffer holds them and the terminator.
    std::snprintf(hash, sizeof hash, "%016" PRIx64, track.level_hash);
    out << "# " << MAGIC << ' ' << GHOST_FORMAT << '\n'
        << "# level hash " << hash << '\n'
        << "# ticks " << track.samples.size() << '\n';
    // last points into track.samples, which does not change during the loop; dx, dy and repeats
    // hold one step not yet written.
    const GhostSample* last = nullptr;
    int dx = 0, dy = 0, repeats = 0;  // the step line being gathered
    // Writes the pending step, adding *N only when it covers more than one sample, then clears it;
    // with nothing pending it writes nothing.
    auto end_steps = [&] {
        if (repeats == 0) return;
        out << dx << ' ' << dy;
        if (repeats > 1) out << " *" << repeats;
        out << '\n';
        repeats = 0;
    };
    for (const GhostSample& s : track.samples) {
        const bool new_map = !last || s.map != last->map;
        const bool new_look = !last || s.picture != last->picture || s.facing_right != last->facing_right;
        // A change of map or look flushes the pending steps first, because the lines after it
        // apply only to later samples.
        if (new_map || new_look) end_steps();
        if (new_map) out << "map " << s.map << '\n';
        // int{} makes the uint8_t picture print as a number rather than a character.
        if (new_look) out << "look " << int{s.picture} << ' ' << (s.facing_right ? 'r' : 'l') << '\n';
        if (new_map) {
            // A new map starts from an absolute place, since a step from a sample on another map
            // would mean nothing.
            out << "at " << s.x << ' ' << s.y << '\n';
        } else {
            const int sx = s.x - last->x, sy = s.y - last->y;
            // Example: places x 48, 50, 52 at y 163 give the step (2,0) twice; the second matches,
            // so repeats reaches 2 and the final flush writes "2 0 *2".
            if (repeats > 0 && (sx != dx || sy != dy)) end_steps();
            dx = sx;
            dy = sy;
            ++repeats;
        }
        last = &s;
    }
    end_steps();
    return out.str();
}

bool parse_ghost_track(std::string_view text, GhostTrack& out, std::string& problem) {
    // out is cleared here and again by fail, so a false return never leaves a partial track.
    out = GhostTrack{};
    if (text.size() > GHOST_MAX_BYTES) {
        problem = "the file is larger than any ghost (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    int line_number = 0;
    auto fail = [&](const std::string& why) {
        problem = "line " + std::to_string(line_number) + ": " + why;
        out = GhostTrack{};
        return false;
    };
    // The three header lines must come first and in this order; any line there, blank or not, is
    // checked as the header line expected next.
    enum class Header { magic, hash, ticks, body } header = Header::magic;
    long long ticks = 0;
    bool have_map = false, have_look = false, have_place = false;
    GhostSample now;
    size_t at = 0;
    std::string line;
    while (next_record_line(text, at, line)) {
        ++line_number;
        if (line.find('\0') != std::string::npos) return fail("a NUL byte; this is not a ghost");
        const std::vector<std::string> w = words_of(line);
        long long a = 0, b = 0, c = 0;
        switch (header) {
            case Header::magic:
                if (w.size() != 4 || w[0] != "#" || w[1] + ' ' + w[2] != MAGIC)
                    return fail("not a ghost (it must start with \"# pawbrawl ghost 1\")");
                if (!whole_number(w[3], GHOST_FORMAT, GHOST_FORMAT, a))
                    return fail("ghost format \"" + printable_utf8(w[3]) + "\" is not a format this game reads");
                header = Header::hash;
                continue;
            case Header::hash: {
                if (w.size() != 4 || w[0] != "#" || w[1] != "level" || w[2] != "hash" || w[3].size() != 16 ||
                    w[3].find_first_not_of("0123456789abcdef") != std::string::npos)
                    return fail("expected \"# level hash\" and 16 hex digits");
                // Only 16 lowercase hex digits pass the check above, so the value fits 64 bits.
                out.level_hash = std::strtoull(w[3].c_str(), nullptr, 16);
                header = Header::ticks;
                continue;
            }
            case Header::ticks:
                if (w.size() != 3 || w[0] != "#" || w[1] != "ticks" || !whole_number(w[2], 0, GHOST_MAX_TICKS, ticks))
                    return fail("expected \"# ticks\" and a count up to " + std::to_string(GHOST_MAX_TICKS));
                out.samples.reserve(static_cast<size_t>(ticks));
                header = Header::body;
                continue;
            case Header::body:
                break;
        }
        if (w.empty() || w[0] == "#") continue;
        if (w[0] == "map") {
            if (w.size() != 2 || !whole_number(w[1], 0, GHOST_MAX_MAP, a)) return fail("a map line needs a map number");
            now.map = static_cast<int16_t>(a);
            have_map = true;
            have_place = false;  // a new map starts with its own "at" line
        } else if (w[0] == "look") {
            if (w.size() != 3 || !whole_number(w[1], 0, GHOST_LAST_PICTURE, a) || (w[2] != "r" && w[2] != "l"))
                return fail("a look line needs a picture 0-" + std::to_string(GHOST_LAST_PICTURE) + " and r or l");
            now.picture = static_cast<uint8_t>(a);
            now.facing_right = w[2] == "r";
            have_look = true;
        } else if (w[0] == "at") {
            if (!have_map || !have_look) return fail("a place before the map and the look");
            if (w.size() != 3 || !whole_number(w[1], -GHOST_PLACE_LIMIT, GHOST_PLACE_LIMIT, a) ||
                !whole_number(w[2], -GHOST_PLACE_LIMIT, GHOST_PLACE_LIMIT, b))
                return fail("an at line needs two places within " + std::to_string(GHOST_PLACE_LIMIT));
            // Each at line adds one sample, so the count is checked against the ticks header
            // before every push.
            if (static_cast<long long>(out.samples.size()) >= ticks) return fail("more samples than the ticks line says");
            now.x = static_cast<int16_t>(a);
            now.y = static_cast<int16_t>(b);
            out.samples.push_back(now);
            have_place = true;
        } else {
            if (!have_place) return fail("a step before the first place of its map");
            // A step is the difference of two places within the limit, so it may reach twice the
            // limit either way.
            const long long limit = 2 * GHOST_PLACE_LIMIT;
            if ((w.size() != 2 && w.size() != 3) || !whole_number(w[0], -limit, limit, a) ||
                !whole_number(w[1], -limit, limit, b))
                return fail("\"" + printable_utf8(line.substr(0, 40)) + "\" is not a step, map, look or at line");
            c = 1;
            if (w.size() == 3 && (w[2].size() < 2 || w[2][0] != '*' || !whole_number(w[2].substr(1), 1, GHOST_MAX_TICKS, c)))
                return fail("a repeat is written *N with N from 1 to " + std::to_string(GHOST_MAX_TICKS));
            if (static_cast<long long>(out.samples.size()) + c > ticks) return fail("more samples than the ticks line says");
            // Repeated steps move in a straight line, so checking the start and the end place
            // keeps every sample between them in range and the int16 casts exact.
            const long long end_x = now.x + a * c, end_y = now.y + b * c;
            if (end_x < -GHOST_PLACE_LIMIT || end_x > GHOST_PLACE_LIMIT || end_y < -GHOST_PLACE_LIMIT ||
                end_y > GHOST_PLACE_LIMIT)
                return fail("the steps leave the places a map can have");
            for (long long i = 0; i < c; ++i) {
                now.x = static_cast<int16_t>(now.x + a);
                now.y = static_cast<int16_t>(now.y + b);
                out.samples.push_back(now);
            }
        }
    }
    // Text that ends inside the header fails here; once the body is reached, the sample count must
    // match ticks exactly, so a file cut short is refused.
    if (header != Header::body) return fail("the header is cut short");
    if (static_cast<long long>(out.samples.size()) != ticks)
        return fail("the file is cut short: " + std::to_string(out.samples.size()) + " of " + std::to_string(ticks) +
                    " ticks");
    return true;
}
