/*
 * Stores and looks up one echo verdict per audio route, with the time it was made. With a settings
 * store, entries are small JSON objects; otherwise they sit in a map guarded by the lock. Both
 * paths use the same key and the same expiry rule, and a lookup that finds nothing usable answers
 * unknown.
 */
#include "TandroVoice/live/live_echo_memory.hpp"

#include "base/json/error.hpp"
#include "base/json/value.hpp"
#include "base/settings/settings_store.hpp"

namespace tandro::voice {

namespace {

double seconds1970(rt::WallTime t) {
    return rt::toSecs(t.time_since_epoch());
}

} // namespace

LiveEchoMemory::LiveEchoMemory(std::shared_ptr<SettingsStore> defaults) : defaults_(std::move(defaults)) {}

std::string LiveEchoMemory::key(const std::optional<std::string>& route) {
    // Sessions without a route name share the single entry "liveEcho.unknown".
    return "liveEcho." + route.value_or("unknown");
}

LiveEchoMonitor::Verdict LiveEchoMemory::verdict(const std::optional<std::string>& route,
                                                 rt::WallTime now) const {
    using Verdict = LiveEchoMonitor::Verdict;
    const std::string name = key(route);
    if (defaults_) {
        const auto text = defaults_->getJson(name);
        if (!text) {
            return Verdict::unknown;
        }
        json::Value stored;
        try {
            stored = json::Value::parse(*text);
        } catch (const json::DecodeError&) {
            return Verdict::unknown;
        }
        const json::Object* entry = stored.ifObject();
        if (entry == nullptr) {
            return Verdict::unknown;
        }
        const auto v = entry->find("v");
        const auto at = entry->find("at");
        // Stored text may have any shape, so both types are checked before the pointers are
        // dereferenced below.
        if (v == entry->end() || at == entry->end() || v->second.ifString() == nullptr ||
            at->second.ifNumber() == nullptr) {
            return Verdict::unknown;
        }
        const auto verdict = verdictFrom(*v->second.ifString());
        // An entry expires at exactly 604800 seconds, not after it. One stamped later than now has
        // a negative age and is still believed.
        if (!verdict || seconds1970(now) - *at->second.ifNumber() >= rt::toSecs(trustFor)) {
            return Verdict::unknown;
        }
        return *verdict;
    }
    const std::lock_guard guard(lock_);
    const auto found = memory_.find(name);
    if (found == memory_.end() || now - found->second.at >= trustFor) {
        return Verdict::unknown;
    }
    return found->second.verdict;
}

void LiveEchoMemory::remember(LiveEchoMonitor::Verdict verdict, const std::optional<std::string>& route,
                              rt::WallTime now) {
    // Returning here keeps an earlier good or leaking verdict from being overwritten by a session
    // that reached no result.
    if (verdict == LiveEchoMonitor::Verdict::unknown) {
        return;
    }
    const std::string name = key(route);
    if (defaults_) {
        json::Object entry;
        entry.emplace("v", std::string(rawValue(verdict)));
        entry.emplace("at", seconds1970(now));
        defaults_->setJson(name, json::Value(std::move(entry)).dump());
        return;
    }
    const std::lock_guard guard(lock_);
    memory_[name] = Entry{verdict, now};
}

} // namespace tandro::voice
