#pragma once

// One fuzz target per parser of outside input. A target is a function of the input bytes that returns
// quietly when the parser refuses them and fails through `fuzz::require` when a property does not hold:
//
//     #include "fuzz/support/target.hpp"
//     TANDRO_FUZZ_TARGET(base64) {
//         if (auto bytes = base64Decode(input)) {
//             fuzz::require(base64Encode(*bytes) == input, "decoded base64 encodes back to its text");
//         }
//     }
//
// Built for fuzzing (TANDRO_FUZZING), the file is a libFuzzer program of its own; otherwise the target
// registers itself under its name and the corpus replay (tests/fuzz) runs it over
// tests/fuzz/corpus/<name>/. Any exception that escapes a target is a finding too.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tandro::fuzz {

using Entry = void (*)(std::string_view input);

/// A property that did not hold.
struct Finding : std::logic_error {
    using std::logic_error::logic_error;
};

/// Stops the run with a finding when `holds` is false (an abort under the fuzzer, so that it keeps the
/// input; an exception in the replay, so that the test names the input).
void require(bool holds, const char* property);

/// Adds a target to the replay's list; returns true (used as a static initializer).
bool registerTarget(const char* name, Entry entry);

} // namespace tandro::fuzz

#define TANDRO_FUZZ_FUNCTION(name) tandroFuzzTarget_##name

#ifdef TANDRO_FUZZING
#define TANDRO_FUZZ_TARGET(name)                                                                             \
    static void TANDRO_FUZZ_FUNCTION(name)(std::string_view input);                                          \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {                      \
        TANDRO_FUZZ_FUNCTION(name)(std::string_view(reinterpret_cast<const char*>(data), size));             \
        return 0;                                                                                            \
    }                                                                                                        \
    static void TANDRO_FUZZ_FUNCTION(name)([[maybe_unused]] std::string_view input)
#else
#define TANDRO_FUZZ_TARGET(name)                                                                             \
    static void TANDRO_FUZZ_FUNCTION(name)(std::string_view input);                                          \
    [[maybe_unused]] static const bool tandroFuzzRegistered_##name =                                         \
        ::tandro::fuzz::registerTarget(#name, &TANDRO_FUZZ_FUNCTION(name));                                  \
    static void TANDRO_FUZZ_FUNCTION(name)([[maybe_unused]] std::string_view input)
#endif
