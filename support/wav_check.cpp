// The WAV walk: RIFF header, then the chunks in the order Allegro's loader
// reads them, up to the sound data.
#include "support/wav_check.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

std::string chunk_name(const uint8_t* p) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += (p[i] >= 0x20 && p[i] < 0x7f) ? static_cast<char>(p[i]) : '?';
    return out;
}

constexpr uint32_t PCM = 1;
constexpr uint32_t FORMAT_BYTES = 16;

}  // namespace

std::string wav_problem(const uint8_t* data, size_t size) {
    if (size < 12) return "the file is too short for a WAV header";
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return "the file does not start like a WAV";
    size_t at = 12;
    bool have_format = false, have_data = false;
    uint32_t channels = 0, bits = 0;
    while (size - at >= 8) {
        const uint8_t* header = data + at;
        const uint32_t length = le32(header + 4);
        at += 8;
        if (length > size - at)
            return "the '" + chunk_name(header) + "' chunk claims " + std::to_string(length) + " bytes, the file has " +
                   std::to_string(size - at) + " left";
        const uint8_t* body = data + at;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (length < FORMAT_BYTES) return "the format chunk is too short";
            const uint32_t format = le16(body);
            channels = le16(body + 2);
            const uint32_t rate = le32(body + 4);
            bits = le16(body + 14);
            if (format != PCM) return "only plain PCM sounds are read (format " + std::to_string(format) + ")";
            if (channels != 1 && channels != 2) return std::to_string(channels) + " channels are not read";
            if (bits != 8 && bits != 16) return "sounds of " + std::to_string(bits) + " bits are not read";
            if (rate < WAV_MIN_RATE || rate > WAV_MAX_RATE)
                return "the rate " + std::to_string(rate) + " Hz is outside " + std::to_string(WAV_MIN_RATE) + " to " +
                       std::to_string(WAV_MAX_RATE) + " Hz";
            have_format = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // Allegro reads on after the data and makes a new sample for
            // every data chunk, losing the one before: only one may be there.
            if (have_data) return "the file holds a second sound data chunk";
            if (!have_format) return "the sound data comes before its format";
            if (length > WAV_MAX_DATA_BYTES)
                return "the sound data of " + std::to_string(length) + " bytes is over the limit of " +
                       std::to_string(WAV_MAX_DATA_BYTES);
            if (length < (bits / 8) * channels) return "the file holds no sound";
            have_data = true;
        }
        at += length;
    }
    // Allegro reads a chunk name whenever one fits, even when its length
    // does not: a trailing "data" and a few bytes makes it build a second
    // sample (with a length read past the end) and lose the first.
    if (size - at >= 4 && std::memcmp(data + at, "data", 4) == 0)
        return have_data ? "the file holds a second sound data chunk (cut short at the end)"
                         : "the sound data chunk is cut short";
    if (have_data) return std::string();
    return have_format ? "the file holds no sound data" : "the file has no format chunk";
}

std::string wav_file_bytes(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string();
    struct stat st;
    std::string problem;
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "the sound is not a plain file";
    } else if (static_cast<uint64_t>(st.st_size) > uint64_t(WAV_MAX_DATA_BYTES) + 4096) {
        problem = "the sound file is larger than " + std::to_string(WAV_MAX_DATA_BYTES >> 20) + " MB";
    } else {
        bytes.resize(static_cast<size_t>(st.st_size));
        bytes.resize(bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f));
        problem = wav_problem(bytes.data(), bytes.size());
    }
    std::fclose(f);
    if (!problem.empty()) bytes.clear();
    return problem;
}

std::string wav_file_problem(const std::string& path) {
    std::vector<uint8_t> bytes;
    return wav_file_bytes(path, bytes);
}
