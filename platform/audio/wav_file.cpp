/*
 * Loads a WAV file into one interleaved buffer and writes mono floats out as 16-bit WAV. Reading
 * takes the whole file into memory and walks its chunks: the format chunk sets how the data chunk
 * is cut into frames, so it has to come first, and the first data chunk after it ends the walk.
 * Writing builds the complete file image in a string before the disk is touched. The small helpers
 * keep every number little-endian, whatever the host's byte order.
 */
#include "platform/audio/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tandro::platform {
namespace {

// The caller makes sure that four bytes exist at `at`. The top byte is widened to unsigned before
// its shift, since a value of 128 or more would not fit a signed int.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>(v >> (8 * i));
    }
}
void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

} // namespace

AudioBuffer readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto fail = [&](const char* why) { return std::runtime_error(path.string() + ": " + why); };
    // A file that cannot be opened reads as empty and ends here too.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        throw fail("not a WAV file");
    }
    AudioBuffer out;
    bool haveFormat = false;
    // The condition leaves room for a chunk's 8-byte header, so the id and size can be read
    // without a further check.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<std::ptrdiff_t>(at),
                             b.begin() + static_cast<std::ptrdiff_t>(at) + 4);
        const std::size_t size = u32(b, at + 4);
        const std::size_t body = at + 8;
        // Checked for every chunk before its body is read; a data chunk cut short is refused, not
        // shortened.
        if (body + size > b.size()) {
            throw fail("a chunk runs past the end");
        }
        if (id == "fmt " && size >= 16) {
            const std::uint16_t tag = u16(b, body);
            const std::uint16_t bits = u16(b, body + 14);
            out.format.channels = u16(b, body + 2);
            out.format.rate = u32(b, body + 4);
            out.format.interleaved = true;
            // With tag 0xFFFE the deciding code sits at offset 24 of the body, so the chunk must
            // hold 26 bytes before it is read.
            const bool isFloat = tag == 3 || (tag == 0xFFFE && size >= 26 && u16(b, body + 24) == 3);
            if (isFloat && bits == 32) {
                out.format.sample = SampleFormat::float32;
            } else if (isFloat && bits == 64) {
                out.format.sample = SampleFormat::float64;
            } else if (!isFloat && bits == 16) {
                out.format.sample = SampleFormat::int16;
            } else if (!isFloat && bits == 24) {
                out.format.sample = SampleFormat::int24;
            } else if (!isFloat && bits == 32) {
                out.format.sample = SampleFormat::int32;
            } else {
                throw fail("unsupported sample format");
            }
            // Zero channels would make the frame size zero and the division for the data chunk
            // invalid.
            if (out.format.channels == 0 || out.format.rate <= 0) {
                throw fail("no channels or no rate");
            }
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            const std::size_t frameBytes = bytesPerSample(out.format.sample) * out.format.channels;
            // Rounds down to whole frames: with 4-byte frames, 10 bytes give 2 frames and the last
            // 2 bytes are dropped.
            out.frames = static_cast<std::uint32_t>(size / frameBytes);
            out.planes.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(body),
                                    b.begin() + static_cast<std::ptrdiff_t>(body + out.frames * frameBytes));
            return out;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a 5-byte chunk
        // at 12 puts the next at 26.
        at = body + size + (size & 1);
    }
    throw fail("no audio data");
}

void writeWav(const std::filesystem::path& path, std::span<const float> samples, double rate) {
    std::string s = "RIFF";
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of format chunk and 8 of data
    // header. Three samples give 6 data bytes and a size of 42.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, static_cast<std::uint32_t>(rate));
    put32(s, static_cast<std::uint32_t>(rate) * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (float x : samples) {
        // Clamping keeps the result within 16 bits: 1.0 and anything above become 32767, -1.0
        // becomes -32767, and 0.5 rounds to 16384.
        const float v = std::round(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    if (!out) {
        throw std::runtime_error(path.string() + ": cannot write");
    }
}

} // namespace tandro::platform
