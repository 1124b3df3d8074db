#pragma once
// What the sound tools share: bringing a mix of samples to one peak level as
// 16-bit PCM, and the bytes of a mono 16-bit PCM WAV file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Scales the mix so its loudest sample stands at `peak` (0..1) and converts
// it to 16-bit samples; a silent mix stays silent.
inline std::vector<int16_t> to_pcm16_at_peak(const std::vector<double>& mix, double peak) {
    double loudest = 0.0;
    for (double s : mix) loudest = std::max(loudest, std::fabs(s));
    const double scale = loudest > 0 ? peak / loudest : 0.0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767.0));
    return out;
}

inline void put_le16(std::string& b, uint32_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>((v >> 8) & 0xff);
}
inline void put_le32(std::string& b, uint32_t v) {
    put_le16(b, v & 0xffff);
    put_le16(b, v >> 16);
}

inline std::string wav_bytes(const std::vector<int16_t>& samples, int rate) {
    const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    std::string b = "RIFF";
    put_le32(b, 36 + data_size);
    b += "WAVEfmt ";
    put_le32(b, 16);
    put_le16(b, 1);  // PCM
    put_le16(b, 1);  // mono
    put_le32(b, static_cast<uint32_t>(rate));
    put_le32(b, static_cast<uint32_t>(rate) * 2);
    put_le16(b, 2);   // block align
    put_le16(b, 16);  // bits
    b += "data";
    put_le32(b, data_size);
    for (int16_t s : samples) put_le16(b, static_cast<uint16_t>(s));
    return b;
}
