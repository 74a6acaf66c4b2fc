#pragma once

#include "platform/audio/audio_buffer.hpp"

#include <filesystem>
#include <span>

namespace tandro::platform {

/// Reads a PCM WAV file (8/16/24/32-bit integer or 32/64-bit float) as interleaved frames. Throws
/// std::runtime_error for a file it cannot read.
AudioBuffer readWav(const std::filesystem::path& path);
/// Writes mono floats as a 16-bit WAV file. Throws std::runtime_error when it cannot.
void writeWav(const std::filesystem::path& path, std::span<const float> samples, double rate);

} // namespace tandro::platform
