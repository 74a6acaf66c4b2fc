#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// Bookings, events, products and discounts: contract rows 193 to 224, in contract order.
// clang-format off
inline constexpr std::array bookingsAndProducts = {
    row("bookingSlots", get, "bookings/slots", {}, session, org, 200, noBody, "BookingSlotsQuery", "BookingSlotsResponse"),
    row("bookingHours", get, "bookings/hours", {}, session, org, 200, noBody, noQuery, "BookingHoursResponse"),
    row("bookingMemberHours", put, "bookings/hours/:userId", {"userId"}, session, org | idempotent, 200, "BookingMemberHoursBody", noQuery, "BookingMemberHoursResponse"),
    row("bookingTimeOff", post, "bookings/time-off", {}, session, org | idempotent, 201, "BookingTimeOffBody", noQuery, "BookingTimeOffResponse"),
    row("bookingTimeOffDelete", delete_, "bookings/time-off/:timeOffId", {"timeOffId"}, session, org, 200, noBody, noQuery, "BookingTimeOffDeleteResponse"),
    row("bookings", get, "bookings", {}, session, org, 200, noBody, "BookingsQuery", "BookingsResponse"),
    row("booking", get, "bookings/:bookingId", {"bookingId"}, session, org, 200, noBody, noQuery, "BookingResponse"),
    row("bookingCreate", post, "bookings", {}, session, org | idempotent, 201, "BookingCreateBody", noQuery, "BookingCreateResponse"),
    row("bookingCancel", post, "bookings/:bookingId/cancel", {"bookingId"}, session, org | idempotent, 200, "BookingCancelBody", noQuery, "BookingCancelResponse"),
    row("bookingReschedule", post, "bookings/:bookingId/reschedule", {"bookingId"}, session, org | idempotent, 200, "BookingRescheduleBody", noQuery, "BookingRescheduleResponse"),
    row("bookingApprove", post, "bookings/:bookingId/approve", {"bookingId"}, session, org | idempotent | notLive, 200, "BookingApproveBody", noQuery, "BookingApproveResponse"),
    row("bookingDecline", post, "bookings/:bookingId/decline", {"bookingId"}, session, org | idempotent | notLive, 200, "BookingDeclineBody", noQuery, "BookingDeclineResponse"),
    row("bookingTypes", get, "booking-types", {}, session, org, 200, noBody, noQuery, "BookingTypesResponse"),
    row("bookingType", get, "booking-types/:typeId", {"typeId"}, session, org, 200, noBody, noQuery, "BookingTypeResponse"),
    row("bookingTypeCreate", post, "booking-types", {}, session, org | idempotent, 201, "BookingTypeCreateBody", noQuery, "BookingTypeCreateResponse"),
    row("bookingTypeSave", put, "booking-types/:typeId", {"typeId"}, session, org | idempotent, 200, "BookingTypeSaveBody", noQuery, "BookingTypeSaveResponse"),
    row("events", get, "events", {}, session, org, 200, noBody, "EventsQuery", "EventsResponse"),
    row("event", get, "events/:eventId", {"eventId"}, session, org, 200, noBody, noQuery, "EventResponse"),
    row("eventCreate", post, "events", {}, session, org | idempotent, 201, "EventCreateBody", noQuery, "EventCreateResponse"),
    row("eventSave", put, "events/:eventId", {"eventId"}, session, org | idempotent, 200, "EventSaveBody", noQuery, "EventSaveResponse"),
    row("products", get, "products", {}, session, org, 200, noBody, "ProductsQuery", "ProductsResponse"),
    row("product", get, "products/:productId", {"productId"}, session, org, 200, noBody, noQuery, "ProductResponse"),
    row("productCreate", post, "products", {}, session, org | idempotent, 201, "ProductCreateBody", noQuery, "ProductCreateResponse"),
    row("productSave", put, "products/:productId", {"productId"}, session, org | idempotent, 200, "ProductSaveBody", noQuery, "ProductSaveResponse"),
    row("productStock", post, "products/:productId/stock", {"productId"}, session, org | idempotent, 200, "ProductStockBody", noQuery, "ProductStockResponse"),
    row("productPhotoAdd", put, "products/:productId/photos/:name", {"productId", "name"}, session, org | idempotent, 200, "ProductPhotoAddBody", noQuery, "ProductPhotoAddResponse"),
    row("productPhotoRemove", delete_, "products/:productId/photos/:name", {"productId", "name"}, session, org | idempotent, 200, noBody, noQuery, "ProductPhotoRemoveResponse"),
    row("productCategories", get, "product-categories", {}, session, org, 200, noBody, noQuery, "ProductCategoriesResponse"),
    row("productCategoryCreate", post, "product-categories", {}, session, org | idempotent, 201, "ProductCategoryCreateBody", noQuery, "ProductCategoryCreateResponse"),
    row("discounts", get, "discounts", {}, session, org, 200, noBody, noQuery, "DiscountsResponse"),
    row("discountCreate", post, "discounts", {}, session, org | idempotent, 201, "DiscountCreateBody", noQuery, "DiscountCreateResponse"),
    row("discountSave", put, "discounts/:discountId", {"discountId"}, session, org | idempotent, 200, "DiscountSaveBody", noQuery, "DiscountSaveResponse"),
};
// clang-format on

} // namespace tandro::rows
