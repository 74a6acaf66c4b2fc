#pragma once

#include "core/live/voice_approval_message.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace tandro {

/// Finds phrases in one text ignoring case and diacritics (a root-locale collator at primary strength), and
/// answers with byte offsets into that text. Set up once per text; for one thread at a time.
class TextSearch {
public:
    explicit TextSearch(std::string_view text);
    ~TextSearch();
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    /// The first occurrence of `phrase`; none for an empty phrase or when it does not occur.
    std::optional<TextRange> find(std::string_view phrase);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tandro
