#pragma once
// Sounds read straight from a WAV file's bytes: the file is read once, checked
// (support/wav_check) and its sound copied into an Allegro sample exactly as
// Allegro's own loader stores it (8-bit data as it is, 16-bit data made
// unsigned), without that loader's byte-at-a-time reading.
#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The sample of a WAV file held whole in `data`, which must have passed
// wav_problem; nullptr when it did not or no sample could be made.
SAMPLE* sample_from_wav(const uint8_t* data, size_t size);

// The sample in the file at `path`, or nullptr: then `problem` says why the
// file was refused, or is empty when it could not be read (a missing sound).
SAMPLE* read_wav_sample(const std::string& path, std::string& problem);
