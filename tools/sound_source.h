#pragma once
// What the sound tools (synth, tune) share besides the WAV writer: the
// fault they throw, their noise generator, their word-splitting of source
// lines, and their main: read the source, make the WAV bytes, write them.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// A fault in a source file, reported as "FILE:LINE: what".
struct Failure {
    int line;
    std::string what;
};

// A small deterministic generator (xorshift32), so noise never depends on
// the C library.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    double next() {  // -1 .. 1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

inline std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The words of a line, split at spaces and tabs.
inline std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// `TOOL SOURCE OUTPUT`: the source's lines go to `make_wav`, its bytes to
// OUTPUT. A Failure prints "SOURCE:LINE: what"; any fault exits 1 and leaves
// no OUTPUT behind.
inline int run_sound_tool(int argc, char** argv, const char* usage,
                          const std::function<std::string(const std::vector<std::string>&)>& make_wav) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 1;
    }
    const std::string source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the file\n", source.c_str());
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string bytes;
    try {
        bytes = make_wav(lines);
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), f.line, f.what.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write the file\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
