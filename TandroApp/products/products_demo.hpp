#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/products/products_model.hpp"
#include "api/wire/orders/product_record.hpp"
#include "api/wire/orders/products.hpp"
#include "platform/image/image_codec.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// The catalogue of a demo business: seven products in three categories, the first in three sizes with
/// three photos (the bike shop's tyres and parts, the bakery's cakes and breads). Built as the service's
/// JSON and read with the wire decoders.
namespace ProductsDemo {

/// Three media keys: each of the digits 1, 2 and 3 written 64 times, and ".jpg".
const std::vector<std::string>& photos();
std::vector<ProductsResponse::Item> items(demo::Story story = demo::Story::bikeShop);
std::vector<ProductsResponse::Category> categories(demo::Story story = demo::Story::bikeShop);
/// The same drawn picture (the first product, 240 by 240 PNG) under each key of `photos()`; empty when it
/// cannot be drawn or there is no codec.
std::map<std::string, ProductsModel::Bytes> photoData(const platform::ImageCodec* codec,
                                                      demo::Story story = demo::Story::bikeShop);
/// The detail of a listed product; none for any other id.
std::optional<ProductResponse> product(const std::string& id, demo::Story story = demo::Story::bikeShop);
/// The stock-keeping sizes of the demo stock count.
std::vector<ProductsModel::Size> countSizes(demo::Story story = demo::Story::bikeShop);

} // namespace ProductsDemo

} // namespace tandro
