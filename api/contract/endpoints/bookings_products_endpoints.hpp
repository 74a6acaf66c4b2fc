/*
 * Binds the booking, event, product and discount rows of the contract to C++ types that exist only
 * for the compiler to use. The structs hold no data of their own: code reads the static info and
 * the Body, Query and Response aliases through the type. The info is copied from the row during
 * compilation, so a changed path or status in the row table reaches these types without an edit
 * here. The list at the end groups them for the registry and is checked against the row order.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/bookings_products_rows.hpp"
#include "api/wire/bookings/booking_hours.hpp"
#include "api/wire/bookings/booking_types.hpp"
#include "api/wire/bookings/bookings.hpp"
#include "api/wire/bookings/events.hpp"
#include "api/wire/orders/product_categories.hpp"
#include "api/wire/orders/product_changes.hpp"
#include "api/wire/orders/product_record.hpp"
#include "api/wire/orders/products.hpp"
#include "api/wire/till/discounts.hpp"

namespace tandro {

namespace API {
// The typed booking, event, product and discount endpoints, one per row of rows::bookingsAndProducts whose
// wire types exist.
// clang-format off
struct BookingSlots : ContractEndpoint<"bookingSlots", NoBody, BookingSlotsQuery, BookingSlotsResponse> {};
// With neither a body nor a query type, an endpoint has its row's pathParameters as the place for
// an id. Its registry entry holds a response coder alone.
struct BookingHours : ContractEndpoint<"bookingHours", NoBody, NoQuery, BookingHoursResponse> {};
struct BookingMemberHours : ContractEndpoint<"bookingMemberHours", BookingMemberHoursBody, NoQuery, BookingMemberHoursResponse> {};
struct BookingTimeOff : ContractEndpoint<"bookingTimeOff", BookingTimeOffBody, NoQuery, BookingTimeOffResponse> {};
// Still has a response type, so its answer is decoded like that of the other endpoints. That it
// deletes is stated by the method in its row, not by anything in this declaration.
struct BookingTimeOffDelete : ContractEndpoint<"bookingTimeOffDelete", NoBody, NoQuery, BookingTimeOffDeleteResponse> {};
struct Bookings : ContractEndpoint<"bookings", NoBody, BookingsQuery, BookingsResponse> {};
struct Booking : ContractEndpoint<"booking", NoBody, NoQuery, BookingResponse> {};
struct BookingCreate : ContractEndpoint<"bookingCreate", BookingCreateBody, NoQuery, BookingCreateResponse> {};
struct BookingCancel : ContractEndpoint<"bookingCancel", BookingCancelBody, NoQuery, BookingCancelResponse> {};
struct BookingReschedule : ContractEndpoint<"bookingReschedule", BookingRescheduleBody, NoQuery, BookingRescheduleResponse> {};
struct BookingApprove : ContractEndpoint<"bookingApprove", BookingApproveBody, NoQuery, BookingApproveResponse> {};
struct BookingDecline : ContractEndpoint<"bookingDecline", BookingDeclineBody, NoQuery, BookingDeclineResponse> {};
struct BookingTypes : ContractEndpoint<"bookingTypes", NoBody, NoQuery, BookingTypesResponse> {};
// A list and its single item are separate rows with separate response types. The names differ by
// one letter here, and both exist in the contract, so mixing them up still compiles and yields the
// other row.
struct BookingType : ContractEndpoint<"bookingType", NoBody, NoQuery, BookingTypeResponse> {};
struct BookingTypeCreate : ContractEndpoint<"bookingTypeCreate", BookingTypeCreateBody, NoQuery, BookingTypeCreateResponse> {};
struct BookingTypeSave : ContractEndpoint<"bookingTypeSave", BookingTypeSaveBody, NoQuery, BookingTypeSaveResponse> {};
struct Events : ContractEndpoint<"events", NoBody, EventsQuery, EventsResponse> {};
// Inside namespace API these short names hide equal names from the enclosing namespace. A wire
// type that shared a name with an endpoint declared above its use would have to be written with
// its namespace.
struct Event : ContractEndpoint<"event", NoBody, NoQuery, EventResponse> {};
struct EventCreate : ContractEndpoint<"eventCreate", EventCreateBody, NoQuery, EventCreateResponse> {};
struct EventSave : ContractEndpoint<"eventSave", EventSaveBody, NoQuery, EventSaveResponse> {};
// Declared before the products but listed after them: the list follows the contract, where the
// discount rows come last in this group.
struct Discounts : ContractEndpoint<"discounts", NoBody, NoQuery, DiscountsResponse> {};
struct DiscountCreate : ContractEndpoint<"discountCreate", DiscountCreateBody, NoQuery, DiscountCreateResponse> {};
struct DiscountSave : ContractEndpoint<"discountSave", DiscountSaveBody, NoQuery, DiscountSaveResponse> {};
struct Products : ContractEndpoint<"products", NoBody, ProductsQuery, ProductsResponse> {};
struct Product : ContractEndpoint<"product", NoBody, NoQuery, ProductResponse> {};
struct ProductCreate : ContractEndpoint<"productCreate", ProductCreateBody, NoQuery, ProductCreateResponse> {};
struct ProductSave : ContractEndpoint<"productSave", ProductSaveBody, NoQuery, ProductSaveResponse> {};
struct ProductStock : ContractEndpoint<"productStock", ProductStockBody, NoQuery, ProductStockResponse> {};
struct ProductPhotoAdd : ContractEndpoint<"productPhotoAdd", ProductPhotoAddBody, NoQuery, ProductPhotoAddResponse> {};
// Unlike ProductPhotoAdd, it has no body type, so entryOf gives it no body coder.
struct ProductPhotoRemove : ContractEndpoint<"productPhotoRemove", NoBody, NoQuery, ProductPhotoRemoveResponse> {};
struct ProductCategories : ContractEndpoint<"productCategories", NoBody, NoQuery, ProductCategoriesResponse> {};
struct ProductCategoryCreate : ContractEndpoint<"productCategoryCreate", ProductCategoryCreateBody, NoQuery, ProductCategoryCreateResponse> {};
// clang-format on
} // namespace API

/// The bound booking, event, product and discount endpoints, in contract order: the registry enters exactly
/// these. Binding a row is declaring its API type above and listing it here. Every row is bound.
using BookingsAndProductsEndpoints =
    EndpointList<API::BookingSlots, API::BookingHours, API::BookingMemberHours, API::BookingTimeOff,
                 API::BookingTimeOffDelete, API::Bookings, API::Booking, API::BookingCreate,
                 API::BookingCancel, API::BookingReschedule, API::BookingApprove, API::BookingDecline,
                 API::BookingTypes, API::BookingType, API::BookingTypeCreate, API::BookingTypeSave,
                 API::Events, API::Event, API::EventCreate, API::EventSave, API::Products, API::Product,
                 API::ProductCreate, API::ProductSave, API::ProductStock, API::ProductPhotoAdd,
                 API::ProductPhotoRemove, API::ProductCategories, API::ProductCategoryCreate, API::Discounts,
                 API::DiscountCreate, API::DiscountSave>;

// The scan never returns to an earlier row. Had the three discounts been listed before the
// products, as they are declared, they would match at indexes 29 to 31 and move the position to
// 32, the end of the part; Products would then find no row and the build would stop. When adding a
// row to the group, put its endpoint at the same place in the list.
static_assert(inContractOrder(BookingsAndProductsEndpoints{}, rows::bookingsAndProducts),
              "bound endpoints out of contract order");

} // namespace tandro
