#pragma once

#include "base/settings/settings_store.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

/// An application whose microphone use can mean a call: a native call app or a web browser.
struct CallApp {
    std::string id;
    std::string name;
    std::vector<std::string> bundlePrefixes;
    std::vector<std::string> processNames;
    bool isBrowser = false;

    bool operator==(const CallApp&) const = default;

    /// The known call apps; the order decides ties.
    static const std::vector<CallApp>& all();
    /// The app with exactly this id.
    static std::optional<CallApp> app(std::string_view id);
    /// The call app of a process; none for this program's own processes (bundle ids starting with
    /// `ownBundleID`, case counting).
    static std::optional<CallApp> matching(const std::optional<std::string>& bundleID,
                                           const std::optional<std::string>& processName,
                                           std::string_view ownBundleID);
    /// The meeting service named in the window titles; the service table's order wins over the titles'.
    static std::optional<std::string> meetingName(const std::vector<std::string>& windowTitles);
    /// The first meeting code ("abc-defg-hij") in the titles.
    static std::optional<std::string> meetingCode(const std::vector<std::string>& windowTitles);

    /// A bundle id starting with one of the prefixes (ignoring case), else a process name listed exactly.
    bool matches(const std::optional<std::string>& bundleID,
                 const std::optional<std::string>& processName) const;
};

/// The owner's standing answer, per call app, to "take notes of this call?".
enum class CallAskPolicy { ask, always, never };

std::string_view rawValue(CallAskPolicy policy);
/// Exactly "ask", "always" or "never".
std::optional<CallAskPolicy> callAskPolicyFrom(std::string_view raw);
std::string_view label(CallAskPolicy policy);
inline constexpr std::array<CallAskPolicy, 3> allCallAskPolicies{CallAskPolicy::ask, CallAskPolicy::always,
                                                                 CallAskPolicy::never};

/// What to do when a call is detected.
enum class CallNotesStart {
    ignore,
    ask,
    start,
};

/// From the owner's answer: a browser without a recognised meeting is not enough to start unasked.
CallNotesStart decideCallNotesStart(CallAskPolicy policy, bool isBrowser,
                                    const std::optional<std::string>& meeting);

/// The call-notes settings in the user defaults.
class CallNotesPrefs {
public:
    static constexpr std::string_view enabledKey = "callNotes.enabled";
    static constexpr std::string_view keepAudioKey = "callNotes.keepAudio";
    static constexpr std::string_view iphoneKey = "callNotes.iphoneRecordings";
    static constexpr std::string_view iphoneSinceKey = "callNotes.iphoneSince";
    static constexpr std::string_view retentionKey = "callNotes.retentionDays";

    explicit CallNotesPrefs(std::shared_ptr<SettingsStore> defaults) : defaults_(std::move(defaults)) {}

    const std::shared_ptr<SettingsStore>& defaults() const { return defaults_; }

    /// True unless a Boolean false is stored.
    bool enabled() const;
    void setEnabled(bool on);
    /// False unless a Boolean true is stored.
    bool keepAudio() const;
    void setKeepAudio(bool on);
    /// True unless a Boolean false is stored.
    bool iphoneRecordings() const;
    void setIphoneRecordings(bool on);
    /// 90 unless an integer is stored; read within 7...365, stored as written.
    std::int64_t retentionDays() const;
    void setRetentionDays(std::int64_t days);
    /// "always" and "never" as stored; anything else asks.
    CallAskPolicy policy(std::string_view appId) const;
    void setPolicy(CallAskPolicy policy, std::string_view appId);

private:
    std::shared_ptr<SettingsStore> defaults_;
};

} // namespace tandro::device
