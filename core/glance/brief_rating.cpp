/*
 * Converts brief ratings to and from their raw text, for callers and for the JSON codec alike.
 * Both directions use one table, so what write puts out, read takes back.
 */
#include "core/glance/brief_rating.hpp"

#include "base/json/codec.hpp"

#include <array>
#include <string>

namespace tandro {
namespace {

// Rows stand in the enum's order, because rawValue uses the enumerator as an index; the search in
// briefRatingFrom doesn't depend on it.
constexpr std::array<std::pair<BriefRating, std::string_view>, 3> kRaw{{
    {BriefRating::useful, "useful"},
    {BriefRating::notUseful, "not_useful"},
    {BriefRating::tooMuch, "too_much"},
}};

} // namespace

std::string_view rawValue(BriefRating rating) {
    return kRaw[static_cast<std::size_t>(rating)].second;
}

std::optional<BriefRating> briefRatingFrom(std::string_view raw) {
    for (const auto& [rating, text] : kRaw) {
        if (text == raw) {
            return rating;
        }
    }
    return std::nullopt;
}

} // namespace tandro

namespace tandro::json {

template <> void Codec<BriefRating>::read(const boost::json::value& in, BriefRating& out) {
    const auto* text = in.if_string();
    if (text == nullptr) {
        throw DecodeError("expected string");
    }
    auto rating = briefRatingFrom(std::string_view(text->data(), text->size()));
    if (!rating) {
        throw DecodeError("unknown brief rating \"" + std::string(text->data(), text->size()) + "\"");
    }
    // Reached only with a known rating: both failures throw first and leave `out` untouched.
    out = *rating;
}

template <> void Codec<BriefRating>::write(Writer& out, const BriefRating& value) {
    out.string(rawValue(value));
}

} // namespace tandro::json
