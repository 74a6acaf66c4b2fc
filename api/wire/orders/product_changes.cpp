/*
 * Sets up JSON codecs for the bodies and answers of product changes.
 */
#include "api/wire/orders/product_changes.hpp"

#include "base/json/codec.hpp"

// Create, save, stock and photo add each pair a body with an answer; photo removal has an answer
// only.
TANDRO_JSON_CODEC(tandro::ProductCreateBody)
TANDRO_JSON_CODEC(tandro::ProductCreateResponse)
TANDRO_JSON_CODEC(tandro::ProductSaveBody)
TANDRO_JSON_CODEC(tandro::ProductSaveResponse)
TANDRO_JSON_CODEC(tandro::ProductStockBody)
TANDRO_JSON_CODEC(tandro::ProductStockResponse)
TANDRO_JSON_CODEC(tandro::ProductPhotoAddBody)
TANDRO_JSON_CODEC(tandro::ProductPhotoAddResponse)
TANDRO_JSON_CODEC(tandro::ProductPhotoRemoveResponse)
