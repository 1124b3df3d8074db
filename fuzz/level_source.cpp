// Any bytes as a level source for --compile-level, and as every look it
// includes (an include of itself under ever longer names included): the
// compiler names faults or makes a level, and never crashes or hangs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/level_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto reader = [&](const std::string&, std::string& out) {
        out = text;
        return true;
    };
    const CompiledLevel compiled = compile_level_source("fuzz.lvl", reader);
    // A level or faults, never both and never neither.
    if (compiled.text.empty() == compiled.faults.empty()) std::abort();
    return 0;
}
