#pragma once
// Checks a WAV file before Allegro's sample loader sees it. That loader
// allocates whatever the data chunk claims and skips unknown chunks byte by
// byte, so a header asking for gigabytes is refused here: the chunks must lie
// inside the file, the format must be plain PCM at a sane rate, with one or
// two channels of 8 or 16 bits, and the sound must be there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Longest sound data one WAV may hold (about three minutes of 16-bit
// stereo at 22050 Hz; the game's sounds are a few seconds).
constexpr uint32_t WAV_MAX_DATA_BYTES = 16u << 20;
constexpr uint32_t WAV_MIN_RATE = 1000;
constexpr uint32_t WAV_MAX_RATE = 192000;

// `data` is the whole file. Empty when Allegro may load it, otherwise the
// reason in words. Every chunk is walked to the end of the file, as
// Allegro's loader reads them all.
std::string wav_problem(const uint8_t* data, size_t size);

// The same for the file at `path`. Empty also when the file cannot be
// opened (a missing sound is handled as before).
std::string wav_file_problem(const std::string& path);

// Reads the file at `path` into `bytes` and checks it as above: the reason
// in words when it is refused (`bytes` then empty), otherwise empty, also
// when the file cannot be opened (`bytes` empty: a missing sound).
std::string wav_file_bytes(const std::string& path, std::vector<uint8_t>& bytes);
