#pragma once
// What every harness shares: a quiet log, a private data folder, writes that skip the disk
// flushes (a fuzzer writes thousands of files a second; the flushes prove nothing here), the
// shipped resources, and a headless runtime for the readers that build objects.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace fuzz {

inline std::string_view text_of(const uint8_t* _data, size_t _size) {
    return {reinterpret_cast<const char*>(_data), _size};
}

// Writes `_text` to `_path` directly (no temporary, no flush), as a player's editor would.
void put_file(const std::filesystem::path& _path, std::string_view _text);

// Call once from LLVMFuzzerInitialize: silences the log, points the data folder at a fresh
// temporary folder, finds the shipped resources and makes writes skip their flushes.
void set_up();

// The private data folder of this run.
const std::filesystem::path& data_folder();

// A headless runtime with one empty scene, made on first use and kept.
engine::runtime& runtime();

}  // namespace fuzz
