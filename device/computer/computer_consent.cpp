/*
 * Decides whether a task may act on an app, from the owner's earlier answers, and stores new ones.
 * check tests a running not-now first, then the tier, then the task's once answers, then the saved
 * always list, and returns Ask when none settles it; record writes the answer that later checks
 * find. Once answers live in memory under lock_, while changes to the saved ones go through
 * storage under storeLock_. The two locks are taken one after the other, never nested, which rules
 * out a deadlock between them.
 */
#include "device/computer/computer_consent.hpp"

#include "base/settings/settings_store.hpp"
#include "base/text/unicode.hpp"
#include "device/computer/computer_gate.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::device {

namespace {

std::string lower(std::string_view id) {
    return ComputerGate::appKey(id);
}

double secondsSince1970(rt::WallTime t) {
    return rt::toSecs(t.time_since_epoch());
}

class SettingsConsentStorage final : public ConsentStorage {
public:
    explicit SettingsConsentStorage(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    std::optional<Bytes> data(const std::string& key) override { return store_->getBytes(key); }
    // Text that doesn't parse, or parses to something other than an object, reads the same as a
    // missing key, so callers handle just one empty case.
    std::optional<JSONObject> dictionary(const std::string& key) override {
        auto text = store_->getJson(key);
        if (!text)
            return std::nullopt;
        try {
            auto value = JSONValue::parse(*text);
            if (auto* object = value.ifObject())
                return std::move(*object);
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
    void setData(const std::string& key, const Bytes& value) override { store_->setBytes(key, value); }
    void setDictionary(const std::string& key, const JSONObject& value) override {
        store_->setJson(key, JSONValue(value).dump());
    }

private:
    std::shared_ptr<SettingsStore> store_;
};

} // namespace

// The fallback copies the bundleId member because the `id` parameter has already been moved from.
ConsentApp::ConsentApp(std::string id, std::string n) : bundleId(std::move(id)), name(std::move(n)) {
    if (name.empty())
        name = bundleId;
}

std::shared_ptr<ConsentStorage> consentStorage(std::shared_ptr<SettingsStore> defaults) {
    return std::make_shared<SettingsConsentStorage>(std::move(defaults));
}

std::string_view ComputerConsent::rawValue(Decision decision) {
    switch (decision) {
    case Decision::once:
        return "once";
    case Decision::always:
        return "always";
    case Decision::notNow:
        break;
    }
    return "notnow";
}

std::optional<ComputerConsent::Decision> ComputerConsent::decisionFrom(std::string_view raw) {
    if (raw == "once")
        return Decision::once;
    if (raw == "always")
        return Decision::always;
    if (raw == "notnow")
        return Decision::notNow;
    return std::nullopt;
}

ComputerConsent::ComputerConsent(std::shared_ptr<ConsentStorage> defaults) : defaults_(std::move(defaults)) {}

// Not-now is tested before the tier, so it holds for every tier and outranks once and always
// answers. Tiers other than 1 need no answer beyond that.
ComputerConsent::Verdict ComputerConsent::check(const std::optional<ConsentApp>& app, int tier,
                                                const std::string& taskId, bool standing, rt::WallTime now) {
    if (!app)
        return Allowed{};
    if (auto until = notNowUntil(*app, now)) {
        // Rounded up, so 61 seconds left reads as 2 minutes and 5 seconds as 1.
        const double seconds = rt::toSecs(*until - now);
        const int minutes = std::max(1, static_cast<int>(std::ceil(seconds / 60)));
        return NotNow{*app, minutes};
    }
    if (tier != 1)
        return Allowed{};
    const auto id = lower(app->bundleId);
    {
        std::lock_guard lock(lock_);
        if (auto found = once_.find(taskId); found != once_.end() && found->second.contains(id))
            return Allowed{};
    }
    // Saved always answers count only when the caller passes `standing`; without it, an app on the
    // list still leads to Ask unless this task has a once answer.
    if (standing) {
        const auto always = alwaysApps();
        if (std::any_of(always.begin(), always.end(),
                        [&](const ConsentApp& a) { return lower(a.bundleId) == id; }))
            return Allowed{};
    }
    return Ask{*app};
}

void ComputerConsent::record(Decision decision, const ConsentApp& app, const std::string& taskId,
                             bool standing, rt::WallTime now) {
    const auto id = lower(app.bundleId);
    // Always also grants the current task in memory, so the task can go on even when `standing` is
    // false and nothing is added to the saved list.
    if (decision == Decision::once || decision == Decision::always) {
        {
            std::lock_guard lock(lock_);
            allowOnce(app, taskId);
        }
        std::lock_guard store(storeLock_);
        // check looks at not-now first, so a leftover entry would keep blocking the app just
        // allowed until its 30 minutes ran out.
        clearNotNowLocked(app);
        if (decision == Decision::always && standing) {
            auto list = alwaysApps();
            // Removing the old entry first keeps one per app, even if the id's letter case
            // differs, and lets the new name replace the old.
            std::erase_if(list, [&](const ConsentApp& a) { return lower(a.bundleId) == id; });
            list.push_back(app);
            saveAlways(list);
        }
        return;
    }
    {
        std::lock_guard store(storeLock_);
        auto map = notNowMap();
        // Stores the end time, not the start: an answer at second 1000 is saved as 2800. Being
        // wall-clock time, it keeps its meaning after a restart.
        map[id] = secondsSince1970(now) + rt::toSecs(notNowFor);
        JSONObject object;
        for (const auto& [key, value] : map)
            object.emplace(key, JSONValue(value));
        defaults_->setDictionary(notNowKey, object);
    }
    std::lock_guard lock(lock_);
    // Withdraws this task's once grant, so the app isn't silently allowed again when the not-now
    // lapses. The always list is left alone and applies again then.
    if (auto found = once_.find(taskId); found != once_.end())
        found->second.erase(id);
}

std::map<std::string, double> ComputerConsent::notNowMap() {
    std::map<std::string, double> out;
    auto object = defaults_->dictionary(notNowKey);
    if (!object)
        return out;
    for (const auto& [key, value] : *object) {
        const auto* number = value.ifNumber();
        if (!number)
            return {}; // not a dictionary of numbers: read as empty
        out[key] = *number;
    }
    return out;
}

std::optional<rt::WallTime> ComputerConsent::notNowUntil(const ConsentApp& app, rt::WallTime now) {
    const auto map = notNowMap();
    auto found = map.find(lower(app.bundleId));
    if (found == map.end())
        return std::nullopt;
    const rt::WallTime until{rt::secs(found->second)};
    if (until > now)
        return until;
    return std::nullopt;
}

std::vector<ConsentApp> ComputerConsent::alwaysApps() {
    std::vector<ConsentApp> out;
    auto bytes = defaults_->data(alwaysKey);
    if (!bytes)
        return out;
    try {
        const auto value =
            JSONValue::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        const auto* list = value.ifArray();
        if (!list)
            return {};
        // The list is read all or nothing: one entry without a text bundleId and name makes the
        // whole result empty.
        for (const auto& item : *list) {
            const auto* object = item.ifObject();
            if (!object)
                return {};
            auto id = object->find("bundleId");
            auto name = object->find("name");
            if (id == object->end() || name == object->end() || !id->second.ifString() ||
                !name->second.ifString())
                return {};
            // The fields are set directly because the two-argument constructor would turn an empty
            // saved name into the id.
            ConsentApp app;
            app.bundleId = *id->second.ifString();
            app.name = *name->second.ifString();
            out.push_back(std::move(app));
        }
    } catch (const std::exception&) {
        return {};
    }
    std::stable_sort(out.begin(), out.end(), [](const ConsentApp& a, const ConsentApp& b) {
        return text::compareCaseInsensitive(a.name, b.name) < 0;
    });
    return out;
}

// Callers hold storeLock_ from reading the list to this write, or two simultaneous answers could
// overwrite each other. The order saved doesn't matter, since alwaysApps sorts on reading.
void ComputerConsent::saveAlways(const std::vector<ConsentApp>& list) {
    JSONArray array;
    for (const auto& app : list) {
        JSONObject object;
        object.emplace("bundleId", JSONValue(app.bundleId));
        object.emplace("name", JSONValue(app.name));
        array.emplace_back(std::move(object));
    }
    const auto text = JSONValue(std::move(array)).dump();
    defaults_->setData(alwaysKey, Bytes(text.begin(), text.end()));
}

// Changes the saved list only; a task already holding a once answer for the app keeps it until
// endTask.
void ComputerConsent::removeAlways(const std::string& bundleId) {
    std::lock_guard store(storeLock_);
    auto list = alwaysApps();
    const auto id = lower(bundleId);
    std::erase_if(list, [&](const ConsentApp& a) { return lower(a.bundleId) == id; });
    saveAlways(list);
}

void ComputerConsent::clearNotNow(const ConsentApp& app) {
    std::lock_guard store(storeLock_);
    clearNotNowLocked(app);
}

// The caller must hold storeLock_. record calls this and not clearNotNow because std::mutex can't
// be locked twice by one thread.
void ComputerConsent::clearNotNowLocked(const ConsentApp& app) {
    auto object = defaults_->dictionary(notNowKey);
    if (!object)
        return;
    if (object->erase(lower(app.bundleId)) > 0)
        defaults_->setDictionary(notNowKey, *object);
}

void ComputerConsent::endTask(const std::string& taskId) {
    std::lock_guard lock(lock_);
    once_.erase(taskId);
}

// The caller must hold lock_. The map is capped for tasks that never reach endTask: when a 21st
// task is added, the other 20 lose their grants and only the current one keeps its set.
void ComputerConsent::allowOnce(const ConsentApp& app, const std::string& taskId) {
    once_[taskId].insert(lower(app.bundleId));
    if (once_.size() > 20) {
        auto kept = std::move(once_[taskId]);
        once_.clear();
        once_[taskId] = std::move(kept);
    }
}

JSONValue OwnerPresence::toJSON() const {
    JSONObject out;
    out.emplace("idleSeconds", JSONValue(static_cast<double>(idleSeconds)));
    out.emplace("locked", JSONValue(locked));
    return JSONValue(std::move(out));
}

OwnerPresence OwnerPresence::make(double secondsSinceInput, bool locked) {
    // NaN is replaced first because clamp would let it through and converting it to an integer is
    // undefined. 12.9 becomes 12, and infinity becomes 86400, one day.
    const double capped = std::clamp(std::isnan(secondsSinceInput) ? 0.0 : secondsSinceInput, 0.0, 86400.0);
    return {static_cast<std::int64_t>(capped), locked};
}

std::optional<ConsentRule> ConsentRule::from(const std::optional<JSONValue>& value) {
    if (!value || !value->ifObject())
        return std::nullopt;
    return ConsentRule{value->ifObject()->bool_("standing")};
}

} // namespace tandro::device
