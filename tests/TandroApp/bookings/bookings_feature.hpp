/*
 * Builds the JSON answers, decoded records and pinned models that the bookings tests share. The
 * JSON builders join strings without escaping, so callers pass plain ids, names and times, and raw
 * JSON where an argument stands for a whole value. Row, type and slot fragments are wrapped into
 * complete answers, and bookingOf and detailOf send those through the real decoder, so a record
 * made here has met the same demands as an answer. param works the other way and reads a query
 * item back from a recorded request.
 */
#pragma once

#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/bookings/bookings_setup_model.hpp"
#include "base/json/json.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The bookings service's answers as it writes them, for the bookings and setup models on the feature fixture.
namespace tandro::bookings_test {

using namespace feature_test;

// `iso` has to be a time the parser accepts, since the result is dereferenced without a check.
inline WallTime at(const std::string& iso) {
    return *iso8601::parse(iso);
}

/// A model of `org` in `zone` and en_US whose clock reads `*now`, anchored on it.
inline std::shared_ptr<BookingsModel> modelAt(std::shared_ptr<APIClient> client,
                                              std::optional<std::string> org, const std::string& zone,
                                              const WallTime* now) {
    auto m = std::make_shared<BookingsModel>(std::move(client), std::move(org));
    m->timeZone = TimeZone(zone);
    m->locale = text::Locale("en_US");
    // The clock keeps the pointer, so `*now` must outlive the model and a later change to it moves
    // the clock. The anchor below is a copy and stays where it was.
    m->clock = [now] { return *now; };
    m->anchor = *now;
    return m;
}

/// One row of the bookings list.
inline std::string bookingJSON(const std::string& id, const std::string& startsAt,
                               const std::string& endsAt = "", const std::string& status = "confirmed",
                               const std::string& host = "h1") {
    // An empty `endsAt` repeats `startsAt`, which gives a booking of no length. The name is "N "
    // followed by the id.
    return R"({"id":")" + id + R"(","status":")" + status + R"(","startsAt":")" + startsAt +
           R"(","endsAt":")" + (endsAt.empty() ? startsAt : endsAt) + R"(","name":"N )" + id +
           R"(","email":"n@example.com","type":{"id":"s1","name":"Fit"},"host":{"id":")" + host +
           R"(","name":"H"},"attendance":null,"customerId":null})";
}

// `next` is raw JSON: the default is the literal null, and a string cursor has to bring its own
// quotes, as in "\"c1\"".
inline std::string pageJSON(const std::vector<std::string>& items, const std::string& next = "null",
                            const std::string& zone = "Europe/London") {
    std::string out = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + R"(],"nextCursor":)" + next + R"(,"timeZone":")" + zone + R"("})";
}

// Wraps the row in a one-item page because that is the shape the decoder reads; a row with a
// member of the wrong kind throws here.
inline BookingsModel::Booking bookingOf(const std::string& row) {
    return json::decode<BookingsResponse>(pageJSON({row})).items.at(0);
}

/// One bookable service.
inline std::string typeJSON(const std::string& id, const std::string& name, const std::string& price = "null",
                            bool active = true, int minutes = 60) {
    // `price` is also raw JSON, either null or a bare number of cents.
    return R"({"id":")" + id + R"(","name":")" + name + R"(","description":null,"durationMin":)" +
           std::to_string(minutes) +
           R"(,"bufferBeforeMin":0,"bufferAfterMin":0,"minNoticeMin":0,"windowDays":30,"maxPerDay":null,)"
           R"("slotIntervalMin":30,"location":"in_person","locationDetail":null,"assignment":"round_robin",)"
           R"("priceCents":)" +
           price + R"(,"active":)" + (active ? "true" : "false") +
           R"(,"position":0,"hostIds":["h1"],"questions":[]})";
}

inline std::string typesJSON(const std::vector<std::string>& types,
                             const std::string& team = R"([{"id":"h1","name":"Maya","inPortal":true}])") {
    std::string list;
    for (const auto& t : types)
        list += (list.empty() ? "" : ",") + t;
    return R"({"types":[)" + list + R"(],"team":)" + team + "}";
}

inline std::string detailJSON(const std::string& id) {
    // The visit runs from 09:00Z to 10:00Z on 5 October, which is 10:00 to 11:00 in London.
    return R"({"id":")" + id +
           R"(","status":"confirmed","startsAt":"2026-10-05T09:00:00Z","endsAt":"2026-10-05T10:00:00Z",)"
           R"("name":"N","email":"n@example.com","type":{"id":"s1","name":"Fit"},"host":{"id":"h1","name":"H"},)"
           R"("attendance":null,"customerId":null,"customerTimeZone":"Europe/London","timeZone":"Europe/London",)"
           R"("answers":{},"guests":[],"location":"in_person","locationDetail":null,"meetUrl":null,)"
           R"("priceCents":null,"cancelledBy":null,"cancelReason":null,"createdAt":"2026-10-01T09:00:00Z"})";
}

/// The detail of `detailJSON(id)`, to be changed field by field.
inline BookingsModel::Detail detailOf(const std::string& id) {
    return json::decode<BookingResponse>(detailJSON(id));
}

/// An answer of the free times.
inline std::string slotsJSON(const std::vector<std::string>& starts,
                             const std::string& zone = "America/Toronto") {
    std::string list;
    // The inner parentheses build a std::string first; without them two character pointers would
    // be added, which does not compile.
    for (const auto& s : starts)
        list += (list.empty() ? "" : ",") + (R"({"start":")" + s + R"(","hostIds":["h1"]})");
    return R"({"slots":[)" + list + R"(],"timeZone":")" + zone + R"("})";
}

/// A query item of a request, its percent-encoding undone.
inline std::string param(const std::string& url, const std::string& name) {
    // A missing item and an empty one both give "", so a test that must tell them apart has to
    // search the URL itself.
    const auto q = url.find('?');
    if (q == std::string::npos)
        return "";
    // With an `&` at both ends the first and last items match like the middle ones, and a search
    // for "&id=" cannot hit the end of "typeId=".
    const std::string items = "&" + url.substr(q + 1) + "&";
    const auto found = items.find("&" + name + "=");
    if (found == std::string::npos)
        return "";
    // `found` is at the leading `&`, so 2 skips that and the `=`: for "from" found at 0 the value
    // starts at 6.
    const auto from = found + name.size() + 2;
    const std::string raw = items.substr(from, items.find('&', from) - from);
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Turns "%3A" into ":". A `%` without two characters after it is copied as it stands, and
        // a plus sign is not turned into a space.
        if (raw[i] == '%' && i + 2 < raw.size()) {
            out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            // Passes the two hex digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}
inline std::string param(const HttpRequest& r, const std::string& name) {
    return param(r.url, name);
}

} // namespace tandro::bookings_test
