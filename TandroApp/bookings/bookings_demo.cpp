#include "TandroApp/bookings/bookings_model.hpp"

#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"

namespace tandro {

namespace {

BookingsModel::Service demoService(std::string id, std::string name, std::int64_t minutes,
                                   std::int64_t position) {
    BookingsModel::Service s{};
    s.id = std::move(id);
    s.name = std::move(name);
    s.durationMin = minutes;
    s.bufferBeforeMin = 0;
    s.bufferAfterMin = 0;
    s.minNoticeMin = 60;
    s.windowDays = 30;
    s.slotIntervalMin = minutes;
    s.location = booking::Location(std::string(booking::Location::inPerson.rawValue));
    s.assignment = booking_type::Assignment(std::string(booking_type::Assignment::roundRobin.rawValue));
    s.active = true;
    s.position = position;
    return s;
}

} // namespace

void BookingsModel::showDemo() {
    demo = true;
    const Calendar& cal = timeZone.peek().calendar();
    const DateComponents today = cal.components(clock());
    const auto at = [&](int hour, int minute) {
        const auto t = cal.wallTime(today.year, today.month, today.day, hour, minute);
        return iso8601::format(t.value_or(clock()));
    };
    team = std::vector<Person>{{"h1", "Maya", true}, {"h2", "Theo", true}};
    services = std::vector<Service>{demoService("s1", "Fit consultation", 60, 0),
                                    demoService("s2", "Pickup", 15, 1)};
    const auto booking = [&](std::string id, int h, int m, int eh, int em, booking::Named type,
                             booking::Named host, std::string name, std::string email) {
        Booking b{};
        b.id = std::move(id);
        b.status = booking::Status(std::string(booking::Status::confirmed.rawValue));
        b.startsAt = at(h, m);
        b.endsAt = at(eh, em);
        b.name = std::move(name);
        b.email = std::move(email);
        b.type = std::move(type);
        b.host = std::move(host);
        return b;
    };
    const booking::Named consultation{"s1", "Fit consultation"};
    const booking::Named pickup{"s2", "Pickup"};
    const booking::Named maya{"h1", "Maya"};
    const booking::Named theo{"h2", "Theo"};
    bookings = std::vector<Booking>{
        booking("b1", 10, 30, 11, 30, consultation, maya, "Priya Natarajan", "priya.n@example.com"),
        booking("b2", 13, 0, 13, 15, pickup, theo, "Owen Fairbrother", "owen.f@example.com"),
        booking("b3", 15, 30, 16, 30, consultation, maya, "Lucía Romero", "lucia.romero@example.com"),
    };
    loaded = true;
}

std::optional<BookingsModel::Detail> BookingsModel::demoDetail(const std::optional<Booking>& booking) {
    if (!booking)
        return std::nullopt;
    const std::string device = TimeZone::current().identifier();
    Detail d{};
    d.id = booking->id;
    d.status = booking->status;
    d.startsAt = booking->startsAt;
    d.endsAt = booking->endsAt;
    d.name = booking->name;
    d.email = booking->email;
    d.type = booking->type;
    d.host = booking->host;
    d.customerTimeZone = device;
    d.timeZone = device;
    d.answers = {{"Which day works for the ride?", "June 14"}, {"How many bikes?", "2"}};
    d.location = booking::Location(std::string(booking::Location::inPerson.rawValue));
    d.locationDetail = std::optional<std::string>("Front counter");
    d.createdAt = booking->startsAt;
    return d;
}

} // namespace tandro
