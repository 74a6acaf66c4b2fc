#pragma once

#include "base/json/json.hpp"

#include <optional>
#include <string_view>

namespace tandro {

// Nothing calls this yet: rating a brief from the glance surfaces will.
/// How a person rated a brief. Written as its raw text; any other text fails to read.
enum class BriefRating { useful, notUseful, tooMuch };

std::string_view rawValue(BriefRating rating);
std::optional<BriefRating> briefRatingFrom(std::string_view raw);

} // namespace tandro

namespace tandro::json {
template <> void Codec<BriefRating>::read(const boost::json::value& in, BriefRating& out);
template <> void Codec<BriefRating>::write(Writer& out, const BriefRating& value);
} // namespace tandro::json
