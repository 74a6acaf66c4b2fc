#pragma once

#include "base/async/time.hpp"
#include "base/codec/bytes.hpp"
#include "core/json_value.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tandro {
class SettingsStore;
}

namespace tandro::device {

/// An app the owner answers for. Every comparison and stored key uses the id lower-cased.
struct ConsentApp {
    std::string bundleId;
    std::string name;

    ConsentApp() = default;
    /// An empty name stands as the id.
    ConsentApp(std::string bundleId, std::string name);
    bool operator==(const ConsentApp&) const = default;
};

/// Where the answers are kept: the user-defaults store, or a test's own.
class ConsentStorage {
public:
    virtual ~ConsentStorage() = default;
    virtual std::optional<Bytes> data(const std::string& key) = 0;
    /// The value under the key when it is a JSON object.
    virtual std::optional<JSONObject> dictionary(const std::string& key) = 0;
    virtual void setData(const std::string& key, const Bytes& value) = 0;
    virtual void setDictionary(const std::string& key, const JSONObject& value) = 0;
};

/// The user-defaults store as consent storage.
std::shared_ptr<ConsentStorage> consentStorage(std::shared_ptr<SettingsStore> defaults);

/// The owner's per-app answers: once (this task, in memory), always (saved, honoured with standing rules),
/// not now (saved, for 30 minutes).
class ComputerConsent {
public:
    enum class Decision { once, always, notNow };
    static std::string_view rawValue(Decision decision);
    /// Exact raw values: "once", "always", "notnow".
    static std::optional<Decision> decisionFrom(std::string_view raw);

    struct Ask {
        ConsentApp app;
        bool operator==(const Ask&) const = default;
    };
    struct NotNow {
        ConsentApp app;
        int minutes = 1;
        bool operator==(const NotNow&) const = default;
    };
    struct Allowed {
        bool operator==(const Allowed&) const = default;
    };
    using Verdict = std::variant<Ask, NotNow, Allowed>;

    static constexpr const char* alwaysKey = "handsAlwaysApps";
    static constexpr const char* notNowKey = "handsNotNowApps";
    static constexpr rt::Duration notNowFor = std::chrono::seconds(1800);

    explicit ComputerConsent(std::shared_ptr<ConsentStorage> defaults);

    Verdict check(const std::optional<ConsentApp>& app, int tier, const std::string& taskId, bool standing,
                  rt::WallTime now);
    void record(Decision decision, const ConsentApp& app, const std::string& taskId, bool standing,
                rt::WallTime now);
    /// The moment the not-now answer lapses, when that is later than `now`.
    std::optional<rt::WallTime> notNowUntil(const ConsentApp& app, rt::WallTime now);
    /// Sorted by name, ignoring case.
    std::vector<ConsentApp> alwaysApps();
    void removeAlways(const std::string& bundleId);
    void clearNotNow(const ConsentApp& app);
    void endTask(const std::string& taskId);

private:
    void allowOnce(const ConsentApp& app, const std::string& taskId);
    void saveAlways(const std::vector<ConsentApp>& list);
    std::map<std::string, double> notNowMap();
    void clearNotNowLocked(const ConsentApp& app);

    std::shared_ptr<ConsentStorage> defaults_;
    std::mutex lock_; // the once answers
    // Every read-modify-write of the stored answers, so that two answers at once both stay.
    std::mutex storeLock_;
    std::map<std::string, std::set<std::string>> once_;
};

/// Whether the owner has the desktop: whole seconds since the last input (at most a day), and the lock.
struct OwnerPresence {
    std::int64_t idleSeconds = 0;
    bool locked = false;
    bool operator==(const OwnerPresence&) const = default;
    JSONValue toJSON() const;
    static OwnerPresence make(double secondsSinceInput, bool locked);
};

/// The acting tools' optional "consent" argument.
struct ConsentRule {
    bool standing = false;
    static std::optional<ConsentRule> from(const std::optional<JSONValue>& value);
};

} // namespace tandro::device
