#include "device/calls/call_app.hpp"

#include "base/text/regex.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>

namespace tandro::device {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

struct MeetingService {
    text::Regex pattern;
    std::string name;
};

const std::vector<MeetingService>& meetingServices() {
    static const std::vector<MeetingService> services{
        {text::Regex(R"((^|\s)Meet\s*[-–—:]|meet\.google\.com|Google Meet)"), "Google Meet"},
        {text::Regex(R"(Microsoft Teams|teams\.microsoft\.com|teams\.live\.com)"), "Teams"},
        {text::Regex(R"((^|\s)Zoom( Meeting|\s*[-–—|])|zoom\.us)"), "Zoom"},
        {text::Regex("[Hh]uddle"), "Slack huddle"},
        {text::Regex("Whereby"), "Whereby"},
        {text::Regex("Webex"), "Webex"},
        {text::Regex("WhatsApp"), "WhatsApp"},
    };
    return services;
}

} // namespace

const std::vector<CallApp>& CallApp::all() {
    static const std::vector<CallApp> apps{
        {"facetime",
         "FaceTime",
         {"com.apple.FaceTime", "com.apple.avconferenced", "com.apple.mobilephone"},
         {"avconferenced", "FaceTime"},
         false},
        {"zoom", "Zoom", {"us.zoom."}, {"zoom.us", "CptHost"}, false},
        {"teams", "Teams", {"com.microsoft.teams"}, {"MSTeams", "Microsoft Teams"}, false},
        {"slack", "Slack", {"com.tinyspeck.slackmacgap"}, {"Slack"}, false},
        {"whatsapp", "WhatsApp", {"net.whatsapp.WhatsApp", "desktop.WhatsApp"}, {"WhatsApp"}, false},
        {"chrome", "Chrome", {"com.google.Chrome"}, {}, true},
        {"safari", "Safari", {"com.apple.Safari", "com.apple.WebKit.GPU"}, {}, true},
        {"arc", "Arc", {"company.thebrowser."}, {}, true},
        {"edge", "Edge", {"com.microsoft.edgemac"}, {}, true},
        {"brave", "Brave", {"com.brave.Browser"}, {}, true},
        {"firefox", "Firefox", {"org.mozilla.firefox"}, {"firefox"}, true},
    };
    return apps;
}

std::optional<CallApp> CallApp::app(std::string_view id) {
    for (const CallApp& app : all()) {
        if (app.id == id) {
            return app;
        }
    }
    return std::nullopt;
}

bool CallApp::matches(const std::optional<std::string>& bundleID,
                      const std::optional<std::string>& processName) const {
    if (bundleID) {
        const std::string lower = text::lowercased(*bundleID);
        if (!lower.empty() &&
            std::any_of(bundlePrefixes.begin(), bundlePrefixes.end(),
                        [&](const std::string& p) { return startsWith(lower, text::lowercased(p)); })) {
            return true;
        }
    }
    return processName &&
           std::find(processNames.begin(), processNames.end(), *processName) != processNames.end();
}

std::optional<CallApp> CallApp::matching(const std::optional<std::string>& bundleID,
                                         const std::optional<std::string>& processName,
                                         std::string_view ownBundleID) {
    if (bundleID && startsWith(*bundleID, ownBundleID)) {
        return std::nullopt;
    }
    for (const CallApp& app : all()) {
        if (app.matches(bundleID, processName)) {
            return app;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CallApp::meetingName(const std::vector<std::string>& windowTitles) {
    for (const MeetingService& service : meetingServices()) {
        for (const std::string& title : windowTitles) {
            if (service.pattern.search(title)) {
                return service.name;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> CallApp::meetingCode(const std::vector<std::string>& windowTitles) {
    static const text::Regex code("(?<![a-z])[a-z]{3}-[a-z]{4}-[a-z]{3}(?![a-z])");
    for (const std::string& title : windowTitles) {
        if (std::optional<text::RegexMatch> match = code.firstMatch(title)) {
            return match->text;
        }
    }
    return std::nullopt;
}

std::string_view rawValue(CallAskPolicy policy) {
    switch (policy) {
    case CallAskPolicy::ask:
        return "ask";
    case CallAskPolicy::always:
        return "always";
    case CallAskPolicy::never:
        return "never";
    }
    return "ask";
}

std::optional<CallAskPolicy> callAskPolicyFrom(std::string_view raw) {
    for (CallAskPolicy policy : allCallAskPolicies) {
        if (rawValue(policy) == raw) {
            return policy;
        }
    }
    return std::nullopt;
}

std::string_view label(CallAskPolicy policy) {
    switch (policy) {
    case CallAskPolicy::ask:
        return "Ask";
    case CallAskPolicy::always:
        return "Always take notes";
    case CallAskPolicy::never:
        return "Never ask";
    }
    return "Ask";
}

CallNotesStart decideCallNotesStart(CallAskPolicy policy, bool isBrowser,
                                    const std::optional<std::string>& meeting) {
    switch (policy) {
    case CallAskPolicy::ask:
        return CallNotesStart::ask;
    case CallAskPolicy::always:
        return !isBrowser || meeting ? CallNotesStart::start : CallNotesStart::ask;
    case CallAskPolicy::never:
        return CallNotesStart::ignore;
    }
    return CallNotesStart::ask;
}

bool CallNotesPrefs::enabled() const {
    return defaults_->getBool(enabledKey).value_or(true);
}
void CallNotesPrefs::setEnabled(bool on) {
    defaults_->setBool(enabledKey, on);
}
bool CallNotesPrefs::keepAudio() const {
    return defaults_->getBool(keepAudioKey).value_or(false);
}
void CallNotesPrefs::setKeepAudio(bool on) {
    defaults_->setBool(keepAudioKey, on);
}
bool CallNotesPrefs::iphoneRecordings() const {
    return defaults_->getBool(iphoneKey).value_or(true);
}
void CallNotesPrefs::setIphoneRecordings(bool on) {
    defaults_->setBool(iphoneKey, on);
}

std::int64_t CallNotesPrefs::retentionDays() const {
    return std::clamp<std::int64_t>(defaults_->getInt(retentionKey).value_or(90), 7, 365);
}
void CallNotesPrefs::setRetentionDays(std::int64_t days) {
    defaults_->setInt(retentionKey, days);
}

CallAskPolicy CallNotesPrefs::policy(std::string_view appId) const {
    const std::optional<std::string> stored = defaults_->getString("callNotes.policy." + std::string(appId));
    const std::optional<CallAskPolicy> policy = stored ? callAskPolicyFrom(*stored) : std::nullopt;
    return policy.value_or(CallAskPolicy::ask);
}
void CallNotesPrefs::setPolicy(CallAskPolicy policy, std::string_view appId) {
    defaults_->setString("callNotes.policy." + std::string(appId), rawValue(policy));
}

} // namespace tandro::device
