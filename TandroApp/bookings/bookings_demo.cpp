/*
 * Fills the bookings model with made-up visits so that its screens work without the server. Two
 * fixed stories, a bike shop and a bakery, hold the services, the visits by clock time and the
 * place. demoDay sets the visits on one calendar day, demoWindow gathers them for the range on
 * screen, and showDemo puts the result into the model's state. From then on loadOnce and select
 * see the demo flag and take their bookings and details from here.
 */
#include "TandroApp/bookings/bookings_model.hpp"

#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"

#include <algorithm>

namespace tandro {

namespace {

// minutes goes into both the duration and the slot interval, so the times of a 30-minute service
// follow end to end: 9:00, 9:30, 10:00. hostIds stays empty here and is filled by demoServices.
BookingsModel::Service demoService(std::string id, std::string name, std::int64_t minutes,
                                   std::int64_t position, std::optional<std::int64_t> price = std::nullopt) {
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
    s.priceCents = price;
    return s;
}

// The business's team, as its facts name them.
std::vector<BookingsModel::Person> people(demo::Story story) {
    std::vector<BookingsModel::Person> team;
    // The order of the facts is kept, since demoDay uses one index for this list and for the
    // facts' own team.
    for (const auto& member : demo::facts(story).team)
        team.push_back({member.id, member.name, true});
    return team;
}

// A business's fixed day. service and host in a visit are positions in services and team: demo-b3,
// with 1 and 1, is the bike fitting with the second person. Removing or reordering an entry of
// either list means renumbering the visits.
struct Story {
    std::vector<BookingsModel::Person> team;
    std::vector<BookingsModel::Service> services;
    struct Visit {
        const char* id;
        // Clock time in the business's zone, then the length. The length repeats the duration of
        // the visit's service, so the two have to change together.
        int hour, minute, minutes;
        const char* name;
        const char* email;
        std::size_t service, host;
        // What the customer answered when booking.
        std::map<std::string, std::string> answers;
    };
    std::vector<Visit> visits;
    const char* where;
};

// Both stories are built on the first call and live until the program ends, so the returned
// reference stays valid. Anything but the bakery gets the bike shop.
const Story& storyOf(demo::Story story) {
    // Each business's day: its bookings on whichever day the demo shows.
    static const Story bikeShop{
        people(demo::Story::bikeShop),
        {demoService("s1", "Tune-up", 30, 0, 8500), demoService("s2", "Bike fitting", 15, 1, 6500),
         demoService("s3", "Wheel truing", 30, 2, 3000)},
        {{"demo-b2",
          9,
          0,
          30,
          "Owen Marsh",
          "owen.marsh@example.com",
          0,
          0,
          {{"Which bike is it?", "Road bike, 2019"}, {"Anything we should know?", "The gears slip uphill"}}},
         {"demo-b3",
          10,
          30,
          15,
          "Lena Ortiz",
          "lena.ortiz@example.com",
          1,
          1,
          {{"Which bike is it?", "Gravel bike, new this year"},
           {"Anything we should know?", "My knees ache after long rides"}}},
         {"demo-b4",
          16,
          0,
          30,
          "Sam Whitfield",
          "sam.whitfield@example.com",
          2,
          0,
          {{"Which bike is it?", "Commuter, 700\u00D732 wheels"},
           {"Anything we should know?", "The rear wheel wobbles since a pothole"}}}},
        "Front counter"};
    // Order pickup is given no price, so its priceCents stays empty. The visits are listed by
    // time, as in the story above, because demoWindow does not sort them.
    static const Story bakery{
        people(demo::Story::bakery),
        {demoService("s1", "Cake tasting", 30, 0, 2500), demoService("s2", "Order pickup", 15, 1)},
        {{"demo-k1",
          8,
          30,
          15,
          "Nadia Okoro",
          "nadia.okoro@example.com",
          1,
          1,
          {{"What\u2019s the occasion?", "Picking up two rye loaves"}}},
         {"demo-k2",
          11,
          0,
          30,
          "Ben Castillo",
          "ben.castillo@example.com",
          0,
          0,
          {{"What\u2019s the occasion?", "A wedding in June"}, {"How many guests?", "80"}}},
         {"demo-k3",
          12,
          30,
          15,
          "Hana Sato",
          "hana.sato@example.com",
          1,
          1,
          {{"What\u2019s the occasion?", "Mia\u2019s birthday: two celebration cakes"}}}},
        "The tasting table"};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

} // namespace

// Works on a copy, so that the hosts are not added to the shared story again at the next call.
// Everyone on the team hosts every service.
std::vector<BookingsModel::Service> BookingsModel::demoServices(demo::Story story) {
    const Story& s = storyOf(story);
    auto services = s.services;
    for (auto& service : services)
        for (const auto& person : s.team)
            service.hostIds.push_back(person.id);
    return services;
}

std::vector<BookingsModel::Person> BookingsModel::demoTeam(demo::Story story) {
    return storyOf(story).team;
}

std::vector<BookingsModel::DemoVisit> BookingsModel::demoDay(demo::Story story, WallTime day,
                                                             const TimeZone& zone, WallTime now) {
    const Story& s = storyOf(story);
    const Calendar& cal = zone.calendar();
    // The visits fall on the one day Home names (the clock's day until 17:00, the next from then); other days
    // are free.
    if (!cal.isSameDay(day, TodayRules::shownDay(now, zone).range.lowerBound))
        return {};
    const DateComponents date = cal.components(day);
    // demo::works takes a member of the facts, while s.team has the id and name that go into the
    // visit; both are in the same order.
    const auto& members = demo::facts(story).team;
    std::vector<DemoVisit> out;
    for (const auto& v : s.visits) {
        // With the one it was booked with when they work then, else with whoever does.
        const auto works = [&](std::size_t i) {
            // The start is passed as minutes of the day: a visit at 10:30 for 15 minutes gives 630
            // and 15.
            return demo::works(members[i], date.weekday - 1, v.hour * 60 + v.minute, v.minutes);
        };
        // The loop ends at once when the booked host works then; otherwise the first member who
        // does takes over. If nobody works at that time, the visit stays with the booked host
        // instead of being dropped.
        std::size_t with = v.host;
        for (std::size_t i = 0; i < members.size() && !works(with); ++i)
            if (works(i))
                with = i;
        // A clock time the calendar cannot give on that date falls back to day. The end is counted
        // from the start: 10:30 plus 15 minutes is 10:45.
        const WallTime start = cal.wallTime(date.year, date.month, date.day, v.hour, v.minute).value_or(day);
        const auto& service = s.services[v.service];
        const auto& host = s.team[with];
        out.push_back(DemoVisit{v.id, start, start + std::chrono::minutes(v.minutes), v.name, v.email,
                                booking::Named{service.id, service.name},
                                booking::Named{host.id, host.name}});
    }
    return out;
}

// Walks the days from window.start up to but not including window.end; demoDay returns visits for
// at most one of them. As the stories list visits by time, the result is in order of start without
// the sort that merged does.
std::vector<BookingsModel::Booking> BookingsModel::demoWindow() const {
    const auto story = demo::storyOf(org_);
    const TimeZone& zone = timeZone.peek();
    const Calendar& cal = zone.calendar();
    const Range window = rangeOf(mode.peek(), anchor.peek(), zone);
    // Taken once, so all days are judged by the same moment even if 17:00 passes during the loop.
    const WallTime now = clock();
    std::vector<Booking> list;
    for (WallTime day = window.start; day < window.end;) {
        for (const auto& v : demoDay(story, day, zone, now)) {
            Booking b{};
            b.id = v.id;
            b.status = booking::Status(std::string(booking::Status::confirmed.rawValue));
            // A booking carries its times as text, so these are written in the form readTime
            // parses back.
            b.startsAt = iso8601::format(v.start);
            b.endsAt = iso8601::format(v.end);
            b.name = v.name;
            b.email = v.email;
            b.type = v.service;
            b.host = v.host;
            list.push_back(std::move(b));
        }
        // Without a next day that is really later the loop would not end. The day is then brought
        // to its start, as midnight can shift where clocks change.
        const auto next = cal.addingDays(day, 1);
        if (!next || *next <= day)
            break;
        day = cal.startOfDay(*next).value_or(*next);
    }
    return list;
}

void BookingsModel::showDemo() {
    demo = true;
    const auto story = demo::storyOf(org_);
    const Story& s = storyOf(story);
    team = s.team;
    services = demoServices(story);
    // Filled before the selection is looked up below, which searches this new list.
    bookings = demoWindow();
    loaded = true;
    // A refill takes the open visit again from the new list: its detail made anew, or the pane closed when
    // the list no longer holds it.
    if (const auto open = selectedId.peek()) {
        const auto& list = bookings.peek();
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const Booking& b) { return b.id == *open; });
        if (found == list.end()) {
            selectedId = std::nullopt;
            detail = std::nullopt;
        } else {
            detail = demoDetail(*found, story);
        }
        detailProblem = std::nullopt;
    }
}

// No booking gives no detail, which is how select ends with an empty detail for an id that the
// list does not hold.
std::optional<BookingsModel::Detail> BookingsModel::demoDetail(const std::optional<Booking>& booking,
                                                               demo::Story story) {
    if (!booking)
        return std::nullopt;
    const Story& s = storyOf(story);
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
    // A booking has no answers of its own, so they are found by id in the story; an id not in it
    // leaves them empty.
    for (const auto& v : s.visits)
        if (booking->id == v.id)
            d.answers = v.answers;
    d.location = booking::Location(std::string(booking::Location::inPerson.rawValue));
    d.locationDetail = std::optional<std::string>(s.where);
    d.createdAt = booking->startsAt;
    return d;
}

} // namespace tandro
