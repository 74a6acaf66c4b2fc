#pragma once

#include "TandroApp/products/products_model.hpp"
#include "api/wire/orders/product_record.hpp"
#include "api/wire/orders/products.hpp"
#include "platform/image/image_codec.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// The catalogue of the demo business: a small flower shop of seven products in three categories, one
/// with three sizes and three photos. Built as the service's JSON and read with the wire decoders.
namespace ProductsDemo {

/// Three media keys: each of the digits 1, 2 and 3 written 64 times, and ".jpg".
const std::vector<std::string>& photos();
std::vector<ProductsResponse::Item> items();
std::vector<ProductsResponse::Category> categories();
/// The same drawn picture (a wreath, 240 by 240 PNG) under each key of `photos()`; empty when it cannot be
/// drawn or there is no codec.
std::map<std::string, ProductsModel::Bytes> photoData(const platform::ImageCodec* codec);
/// The detail of a listed product; none for any other id.
std::optional<ProductResponse> product(const std::string& id);
/// The stock-keeping sizes of the demo stock count.
std::vector<ProductsModel::Size> countSizes();

} // namespace ProductsDemo

} // namespace tandro
