#include "TandroVoice/live/live_reconnect.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <unicode/utf8.h>

namespace tandro::voice {

std::optional<double> LiveReconnect::wait(int attempt, double elapsed) {
    if (attempt < 1 || attempt > attempts || !(elapsed < window)) {
        return std::nullopt;
    }
    const double left = offsets[static_cast<std::size_t>(attempt - 1)] - elapsed;
    return left > 0 ? left : 0.0;
}

bool LiveReconnect::shouldRetry(const std::optional<std::string>& closeReason, std::string_view reason) {
    if (closeReason) {
        const std::string lower = text::lowercased(*closeReason);
        if (lower == "idle" || lower.starts_with("client ended")) {
            return false;
        }
    }
    return !text::containsCaseInsensitive(reason, "isn't signed in");
}

namespace {

// Words are runs of characters between white space.
std::size_t wordCount(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        const bool blank = c >= 0 && text::isWhitespaceOrNewline(static_cast<char32_t>(c));
        if (!blank && !inWord) {
            ++words;
        }
        inWord = !blank;
    }
    return words;
}

} // namespace

void LiveUnsentSentence::heard(std::string_view said, bool final, bool turnRunning, bool assistantSpeaking) {
    std::string trimmed = text::trimWhitespaceAndNewlines(said);
    if (!final) {
        partial = std::move(trimmed);
        return;
    }
    partial.clear();
    if (trimmed.empty()) {
        return;
    }
    if (assistantSpeaking && wordCount(trimmed) <= 3) {
        return; // a short remark over the assistant's voice is not kept
    }
    if (turnRunning) {
        pending.reset();
        return;
    }
    pending = std::move(trimmed);
    resent = false;
}

std::optional<std::string> LiveUnsentSentence::unsent() const {
    if (pending) {
        return pending;
    }
    if (!partial.empty()) {
        return partial;
    }
    return std::nullopt;
}

std::optional<std::string> LiveUnsentSentence::takeForResend() {
    if (!pending || resent) {
        return std::nullopt;
    }
    resent = true;
    return pending;
}

std::optional<std::string> LiveUnsentSentence::takeForMessage() {
    auto out = unsent();
    reset();
    return out;
}

} // namespace tandro::voice
