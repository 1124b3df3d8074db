// The WAV's chunks are walked as the check walks them; the format chunk
// before the one data chunk says how to copy it.
#include "support/wav_reader.h"

#include <bit>
#include <cstring>
#include <vector>

#include "support/wav_check.h"

namespace {

uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t RIFF_HEADER_BYTES = 12;
constexpr size_t CHUNK_HEADER_BYTES = 8;
// Allegro keeps 16-bit sound unsigned: the sign bit flipped.
constexpr uint16_t SIGN_FLIP = 0x8000;
constexpr size_t KEPT_BUFFER_BYTES = 256 * 1024;

}  // namespace

SAMPLE* sample_from_wav(const uint8_t* data, size_t size) {
    if (!data || !wav_problem(data, size).empty()) return nullptr;
    uint32_t channels = 1, bits = 8, rate = 0;
    size_t at = RIFF_HEADER_BYTES;
    while (size - at >= CHUNK_HEADER_BYTES) {
        const uint8_t* header = data + at;
        const uint32_t length = le32(header + 4);
        const uint8_t* body = header + CHUNK_HEADER_BYTES;
        at += CHUNK_HEADER_BYTES + length;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            channels = le16(body + 2);
            rate = le32(body + 4);
            bits = le16(body + 14);
        } else if (std::memcmp(header, "data", 4) == 0) {
            const uint32_t frames = length / channels / (bits / 8);
            SAMPLE* sample = create_sample(static_cast<int>(bits), channels == 2 ? TRUE : FALSE, static_cast<int>(rate),
                                           static_cast<int>(frames));
            if (!sample) return nullptr;
            const size_t values = static_cast<size_t>(frames) * channels;
            if (bits == 8) {
                std::memcpy(sample->data, body, values);
            } else {
                // Little-endian signed values become Allegro's unsigned ones:
                // copied whole, then the sign bit of each flipped.
                uint16_t* out = static_cast<uint16_t*>(sample->data);
                std::memcpy(out, body, values * sizeof *out);
                if constexpr (std::endian::native == std::endian::big)
                    for (size_t i = 0; i < values; ++i) out[i] = static_cast<uint16_t>(le16(body + 2 * i));
                for (size_t i = 0; i < values; ++i) out[i] = static_cast<uint16_t>(out[i] ^ SIGN_FLIP);
            }
            return sample;
        }
    }
    return nullptr;
}

SAMPLE* read_wav_sample(const std::string& path, std::string& problem) {
    // One buffer serves the catalogue's many short sounds in turn; a long
    // one (a music track) gives its memory back at once.
    static std::vector<uint8_t> bytes;
    problem = wav_file_bytes(path, bytes);
    SAMPLE* sample = problem.empty() && !bytes.empty() ? sample_from_wav(bytes.data(), bytes.size()) : nullptr;
    if (bytes.capacity() > KEPT_BUFFER_BYTES) std::vector<uint8_t>().swap(bytes);
    return sample;
}
