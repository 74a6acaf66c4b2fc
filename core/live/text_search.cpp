/*
 * Searches a text with ICU and translates each match back to bytes. The constructor converts the
 * text to UTF-16 and records the byte each unit came from; find searches the UTF-16 copy and looks
 * up both ends of the match in that table. The ICU search object is made on the first find and
 * then reused with new patterns.
 */
#include "core/live/text_search.hpp"

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <vector>

namespace tandro {

namespace {

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

// Opening a collator is costly: each thread keeps one.
icu::RuleBasedCollator* primaryCollator() {
    // If the collator cannot be opened, null is kept for the thread's life and each find on that
    // thread answers none.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_SUCCESS(status) && made) {
            made->setStrength(icu::Collator::PRIMARY);
        } else {
            made.reset();
        }
        return made;
    }();
    return dynamic_cast<icu::RuleBasedCollator*>(collator.get());
}

} // namespace

struct TextSearch::Impl {
    icu::UnicodeString text;
    // The byte offset of every UTF-16 index of `text` (one more for its end); ill-formed UTF-8 reads as
    // U+FFFD, as in the conversion.
    std::vector<std::size_t> bytes;
    std::unique_ptr<icu::StringSearch> search;
};

TextSearch::TextSearch(std::string_view text) : impl_(std::make_unique<Impl>()) {
    impl_->text = fromUtf8(text);
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const auto at = static_cast<std::size_t>(i);
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        // A code point of two units records its start byte twice: "a", a 2-byte "é" and a 4-byte
        // emoji give 0, 1, 3, 3, and then 7 for the end.
        for (int32_t unit = 0; unit < U16_LENGTH(c < 0 ? 0xFFFD : c); ++unit) {
            impl_->bytes.push_back(at);
        }
    }
    impl_->bytes.push_back(text.size());
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TextSearch::~TextSearch() = default;

std::optional<TextRange> TextSearch::find(std::string_view phrase) {
    icu::RuleBasedCollator* collator = primaryCollator();
    if (phrase.empty() || impl_->text.isEmpty() || collator == nullptr) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = fromUtf8(phrase);
    if (!impl_->search) {
        impl_->search = std::make_unique<icu::StringSearch>(pattern, impl_->text, collator, nullptr, status);
    } else {
        impl_->search->setPattern(pattern, status);
        impl_->search->reset();
    }
    // Drop the search object after a failure, so that the next call builds a fresh one.
    if (U_FAILURE(status)) {
        impl_->search.reset();
        return std::nullopt;
    }
    const int32_t found = impl_->search->first(status);
    if (U_FAILURE(status) || found == USEARCH_DONE) {
        return std::nullopt;
    }
    const auto begin = static_cast<std::size_t>(found);
    // ICU counts in UTF-16 units: in "aé" the phrase "E" matches at unit 1 with length 1, which
    // the table turns into bytes 1 to 3.
    const auto end = begin + static_cast<std::size_t>(impl_->search->getMatchedLength());
    if (end >= impl_->bytes.size()) {
        return TextRange{impl_->bytes[begin], impl_->bytes.back()};
    }
    return TextRange{impl_->bytes[begin], impl_->bytes[end]};
}

} // namespace tandro
