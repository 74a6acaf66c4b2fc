#include "ui/core/words.hpp"

#include "base/text/platform_words.hpp"

namespace tandro::ui {

Words::Words(const char* own) : shown_(own ? text::platformWords(own) : std::string()) {}

Words own(std::string_view text) {
    return Words(Words::Shown{}, text::platformWords(text));
}

Words own(std::string_view sentence, std::initializer_list<std::string_view> values) {
    // The whole template converts at once, so a phrase reads in its context; "{}" holds nothing to convert.
    const std::string words = text::platformWords(sentence);
    std::string out;
    out.reserve(words.size() + 32);
    auto value = values.begin();
    std::size_t at = 0;
    for (std::size_t hole; (hole = words.find("{}", at)) != std::string::npos && value != values.end();
         ++value) {
        out.append(words, at, hole - at);
        out += *value;
        at = hole + 2;
    }
    out.append(words, at);
    return Words(Words::Shown{}, std::move(out));
}

} // namespace tandro::ui
