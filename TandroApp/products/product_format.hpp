#pragma once

#include "TandroApp/kit/pill.hpp"
#include "TandroApp/products/products_model.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro {

/// The words of products.
namespace ProductFormat {

/// One product's stock in one line with its pill's tone, from its sizes; none when no size keeps stock.
std::optional<std::pair<std::string, Pill::Tone>> stockSummary(const std::vector<ProductsModel::Size>& sizes);
/// An amount as the plain text of a price field: exactly the currency's digits after a ".", no grouping
/// and no sign of the currency (5800 CAD is "58.00", 500 JPY is "500").
std::string plain(std::int64_t minor, const std::string& currency);

} // namespace ProductFormat

} // namespace tandro
