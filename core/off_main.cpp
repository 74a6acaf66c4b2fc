/*
 * Keeps a set of serial queues for blocking work, each with a counter of how busy it is, and hands
 * out the least busy. It also refuses blocking calls made on the main queue and words the timeout
 * error.
 */
#include "core/off_main.hpp"

#include "base/async/executor.hpp"
#include "base/log/logger.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace tandro {
namespace {

// The shortest decimal text that reads back as the same double, with ".0" on whole numbers (5 is "5.0",
// 100000 is "100000.0", never "1e+05"). Room for the longest fixed form of any double.
std::string shortest(double value) {
    std::array<char, 400> buffer{};
    auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    // Infinity and NaN have no point either, but must not gain a ".0".
    if (std::isfinite(value) && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace

// The base is initialised before the members, so the message reads the label before it is moved
// from.
OffMain::TimedOut::TimedOut(std::string label, double seconds)
    : Error(label + " didn't answer within " + shortest(seconds) + " s"), label(std::move(label)),
      seconds(seconds) {}

// At least one lane is made even for zero threads, because pick() takes the front one
// unconditionally.
OffMain::OffMain(std::size_t threads) {
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
        lanes_.push_back(Lane{std::make_unique<rt::SerialQueue>("kit.offmain." + std::to_string(i + 1)),
                              std::make_shared<std::atomic<int>>(0)});
    }
}

OffMain::~OffMain() = default;

// Ties go to the earliest lane: with counts 2, 1, 1 the second is chosen and its count becomes 2.
// The lane is returned already counted as busy.
OffMain::Lane& OffMain::pick() {
    Lane* best = &lanes_.front();
    for (auto& lane : lanes_) {
        if (lane.busy->load() < best->busy->load()) {
            best = &lane;
        }
    }
    ++*best->busy;
    return *best;
}

bool OffMain::allowed(std::string_view caller) {
    if (!rt::mainQueue().isCurrent()) {
        return true;
    }
    static const log::Logger logger("kit.offmain", "main-thread");
    logger.fault("blocking call %{public}s on the main thread: refused", caller);
    return false;
}

} // namespace tandro
