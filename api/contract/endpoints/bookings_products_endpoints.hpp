#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/bookings_products_rows.hpp"
#include "api/wire/orders/product_categories.hpp"
#include "api/wire/orders/product_changes.hpp"
#include "api/wire/orders/product_record.hpp"
#include "api/wire/orders/products.hpp"

namespace tandro {

namespace API {
// The typed booking, event, product and discount endpoints, one per row of rows::bookingsAndProducts whose
// wire types exist.
// clang-format off
struct Products : ContractEndpoint<"products", NoBody, ProductsQuery, ProductsResponse> {};
struct Product : ContractEndpoint<"product", NoBody, NoQuery, ProductResponse> {};
struct ProductCreate : ContractEndpoint<"productCreate", ProductCreateBody, NoQuery, ProductCreateResponse> {};
struct ProductSave : ContractEndpoint<"productSave", ProductSaveBody, NoQuery, ProductSaveResponse> {};
struct ProductStock : ContractEndpoint<"productStock", ProductStockBody, NoQuery, ProductStockResponse> {};
struct ProductPhotoAdd : ContractEndpoint<"productPhotoAdd", ProductPhotoAddBody, NoQuery, ProductPhotoAddResponse> {};
struct ProductPhotoRemove : ContractEndpoint<"productPhotoRemove", NoBody, NoQuery, ProductPhotoRemoveResponse> {};
struct ProductCategories : ContractEndpoint<"productCategories", NoBody, NoQuery, ProductCategoriesResponse> {};
struct ProductCategoryCreate : ContractEndpoint<"productCategoryCreate", ProductCategoryCreateBody, NoQuery, ProductCategoryCreateResponse> {};
// clang-format on
} // namespace API

/// The bound booking, event, product and discount endpoints, in contract order: the registry enters exactly
/// these. Binding a row is declaring its API type above and listing it here. Still unbound: the booking,
/// event and discount rows (the bookings and till wire models).
using BookingsAndProductsEndpoints =
    EndpointList<API::Products, API::Product, API::ProductCreate, API::ProductSave, API::ProductStock,
                 API::ProductPhotoAdd, API::ProductPhotoRemove, API::ProductCategories,
                 API::ProductCategoryCreate>;

static_assert(inContractOrder(BookingsAndProductsEndpoints{}, rows::bookingsAndProducts),
              "bound endpoints out of contract order");

} // namespace tandro
