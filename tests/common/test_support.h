#pragma once
// Helpers shared by every test executable.
#include <cstdint>
#include <string>

// Starts Allegro with SYSTEM_NONE and a 16-bit colour depth (idempotent).
void start_headless_allegro();

// Folder of the laid-out game (build/game) and of the test fixtures.
std::string game_dir();
std::string test_data_dir();

// A fresh empty folder below the system's temporary folder.
std::string make_temp_dir(const std::string& tag);

// Whole file as bytes; empty when it cannot be read.
std::string read_file_bytes(const std::string& path);
bool write_file_bytes(const std::string& path, const std::string& bytes);

// Little-endian 16- and 32-bit numbers appended to a file's bytes, as the
// tests build WAV and BMP files by hand.
void put_le16(std::string& bytes, uint32_t v);
void put_le32(std::string& bytes, uint32_t v);
