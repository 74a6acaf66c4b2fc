/*
 * Keeps a small JSON record of which activities are live, and works out whether the app may quit
 * now or must wait for them. next() builds the record from the previous one, needsWrite() tells
 * whether it is worth saving, json() and decode() turn it into text and back, and isFresh() judges
 * whether a record can still be believed. The quit rules work on the same activity list. Times are
 * passed in as plain numbers, so these decisions depend on their arguments and not on a clock.
 */
#include "TandroVoice/audio/live_marker.hpp"

#include "base/json/error.hpp"
#include "base/json/writer.hpp"
#include "base/paths/app_paths.hpp"
#include "core/kit_brand.hpp"

#include <boost/json.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tandro::voice {
namespace {

// The order must match the values of Activity: rawValue() uses the value as an index here, and
// activity() casts the index back.
constexpr std::array<std::string_view, 4> activityNames{"voice", "callNotes", "remote", "task"};

[[noreturn]] void fail(const std::string& why) {
    throw json::DecodeError(why);
}

const boost::json::value& required(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v) {
        fail(std::string(key) + ": missing");
    }
    return *v;
}

} // namespace

std::string_view LiveMarker::rawValue(Activity activity) {
    return activityNames[static_cast<std::size_t>(activity)];
}

std::optional<LiveMarker::Activity> LiveMarker::activity(std::string_view raw) {
    for (std::size_t i = 0; i < activityNames.size(); ++i) {
        if (activityNames[i] == raw) {
            return static_cast<Activity>(i);
        }
    }
    return std::nullopt;
}

std::string LiveMarker::json() const {
    json::Writer w;
    w.beginObject();
    w.key("live");
    w.beginArray();
    for (Activity a : live) {
        w.string(rawValue(a));
    }
    w.endArray();
    w.key("since");
    w.number(since);
    w.key("seen");
    w.number(seen);
    w.key("pid");
    w.integer(pid);
    w.key("quitRequested");
    w.boolean(quitRequested);
    w.endObject();
    return w.take();
}

// Strict on purpose of the format: the five keys that json() writes must all be there with the
// right type, and one unknown activity name rejects the whole text with a DecodeError. Extra keys
// are ignored, and an empty "live" array is accepted.
LiveMarker LiveMarker::decode(std::string_view text) {
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(text, ec);
    if (ec) {
        fail("not JSON");
    }
    if (!v.is_object()) {
        fail("not an object");
    }
    const auto& o = v.get_object();
    LiveMarker m;
    const auto& live = required(o, "live");
    if (!live.is_array()) {
        fail("live: not an array");
    }
    for (const auto& item : live.get_array()) {
        const auto a = item.is_string() ? activity(std::string_view(item.get_string())) : std::nullopt;
        if (!a) {
            fail("live: not an activity");
        }
        m.live.push_back(*a);
    }
    for (auto [key, field] : {std::pair{"since", &m.since}, std::pair{"seen", &m.seen}}) {
        const auto& x = required(o, key);
        // Whole and fractional numbers both pass, so 5 and 5.0 read the same.
        if (!x.is_number()) {
            fail(std::string(key) + ": not a number");
        }
        *field = x.to_number<double>();
    }
    const auto& pid = required(o, "pid");
    // The range is checked before the cast, so 2147483648 is refused rather than wrapped to a
    // negative pid. A fractional form such as 12.0 is refused as well.
    if (pid.is_int64() && pid.get_int64() >= std::numeric_limits<std::int32_t>::min() &&
        pid.get_int64() <= std::numeric_limits<std::int32_t>::max()) {
        m.pid = static_cast<std::int32_t>(pid.get_int64());
    } else if (pid.is_uint64() &&
               pid.get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        m.pid = static_cast<std::int32_t>(pid.get_uint64());
    } else {
        fail("pid: not a 32-bit integer");
    }
    const auto& quit = required(o, "quitRequested");
    if (!quit.is_bool()) {
        fail("quitRequested: not a boolean");
    }
    m.quitRequested = quit.get_bool();
    return m;
}

std::filesystem::path LiveMarker::filePath() {
    return filePath(Environment::process());
}

std::filesystem::path LiveMarker::filePath(const Environment& env) {
    return AppPaths::fromEnvironment(env, KitBrand::current().supportFolder).data / "live.json";
}

const std::string& LiveMarker::quitWhenIdleNotification() {
    static const std::string name = KitBrand::current().id + ".quitWhenIdle";
    return name;
}

// The result has a fixed order, which matters because needsWrite() compares the lists element by
// element.
std::vector<LiveMarker::Activity> LiveMarker::activities(bool voice, bool callNotes, bool remote, bool task) {
    std::vector<Activity> out;
    if (voice) {
        out.push_back(Activity::voice);
    }
    if (callNotes) {
        out.push_back(Activity::callNotes);
    }
    if (remote) {
        out.push_back(Activity::remote);
    }
    if (task) {
        out.push_back(Activity::task);
    }
    return out;
}

// No activity gives no marker. Otherwise `since` carries over while something stays live: a
// previous marker since 100, renewed at 160, keeps since 100 and gets seen 160, even if the
// activities themselves have changed.
std::optional<LiveMarker> LiveMarker::next(const std::optional<LiveMarker>& previous,
                                           std::vector<Activity> live, double now, std::int32_t pid,
                                           bool quitRequested) {
    if (live.empty()) {
        return std::nullopt;
    }
    const double since = previous && !previous->live.empty() ? previous->since : now;
    return LiveMarker{std::move(live), since, now, pid, quitRequested};
}

// Appearing, vanishing, a different activity list or a different quit request is written at once.
// A newer `seen` alone waits until refreshSeconds have passed, which spares a write on each call.
bool LiveMarker::needsWrite(const std::optional<LiveMarker>& previous,
                            const std::optional<LiveMarker>& next) {
    if (!previous && !next) {
        return false;
    }
    if (!previous || !next) {
        return true;
    }
    if (previous->live != next->live || previous->quitRequested != next->quitRequested) {
        return true;
    }
    return next->seen - previous->seen >= refreshSeconds;
}

// An age of exactly staleAfterSeconds is already stale. A marker from the future is tolerated up
// to 60 seconds: with seen at 1000, a clock at 940 still accepts it and one at 939 does not.
bool LiveMarker::isFresh(double now) const {
    return !live.empty() && now - seen < staleAfterSeconds && !(now < seen - 60);
}

namespace QuitWhenIdle {

const std::string& cancelNotification() {
    static const std::string name = KitBrand::current().id + ".quitWhenIdleCancel";
    return name;
}

Decision decide(bool requested, const std::vector<LiveMarker::Activity>& live) {
    if (!requested) {
        return Stay{};
    }
    if (live.empty()) {
        return QuitNow{};
    }
    return WaitForIdle{live};
}

Decision decide(std::optional<double> requestedUntil, double now,
                const std::vector<LiveMarker::Activity>& live) {
    return decide(isActive(requestedUntil, now), live);
}

// The end is exclusive: a request until 1000 is over at 1000. deadline() relies on this when it
// returns `now` for a time already past.
bool isActive(std::optional<double> until, double now) {
    return until && *until > now;
}

// Reads "until=" and a number. Missing or malformed text such as "until=12x" gets the default
// span, a past time gives `now`, so the request is over at once, and a far one is cut to
// maxRequestSeconds from now.
double deadline(const std::optional<std::string>& object, double now) {
    constexpr std::string_view prefix = "until=";
    if (!object || !object->starts_with(prefix)) {
        return now + defaultRequestSeconds;
    }
    const std::string rest = object->substr(prefix.size());
    char* end = nullptr;
    const double value = rest.empty() ? 0 : std::strtod(rest.c_str(), &end);
    // Empty text needs its own test, as no parse took place and `end` is still null. Otherwise the
    // number must reach the end of the text.
    if (rest.empty() || end != rest.c_str() + rest.size()) {
        return now + defaultRequestSeconds;
    }
    // Written as a negation so that "nan", which strtod accepts, also ends here and not in
    // std::min.
    if (!(value > now)) {
        return now;
    }
    return std::min(value, now + maxRequestSeconds);
}

} // namespace QuitWhenIdle
} // namespace tandro::voice
