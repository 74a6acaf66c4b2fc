#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace tandro::fuzz {

/// Takes typed values off the front of the input; past its end, zeros.
class Input {
public:
    explicit Input(std::string_view bytes) : rest_(bytes) {}

    template <class T> T take() {
        T value{};
        const std::size_t n = std::min(sizeof value, rest_.size());
        std::memcpy(&value, rest_.data(), n);
        rest_.remove_prefix(n);
        return value;
    }
    /// Up to the next NUL byte (dropped), or all that is left.
    std::string_view field() {
        const std::size_t end = rest_.find('\0');
        const std::string_view out = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return out;
    }
    std::string_view rest() const { return rest_; }
    bool empty() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

/// Cuts `text` into pieces whose sizes (1 to 16 bytes) come from a generator seeded with `seed`.
inline std::vector<std::string_view> pieces(std::string_view text, std::uint32_t seed) {
    std::vector<std::string_view> out;
    std::uint32_t state = seed | 1u;
    while (!text.empty()) {
        state = state * 1664525u + 1013904223u;
        const std::size_t size = std::min<std::size_t>(text.size(), 1 + (state >> 28));
        out.push_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    return out;
}

} // namespace tandro::fuzz
