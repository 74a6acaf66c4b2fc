#include "device/browser_catalog.hpp"

#include "base/text/unicode.hpp"
#include "device/linux_app_ids.hpp"
#include "device/raw_names.hpp"

#include <array>

namespace tandro::device::BrowserCatalog {

namespace {
constexpr std::array<std::string_view, 3> kFamilies{"safari", "chromium", "firefox"};
} // namespace

std::string_view rawValue(Family family) {
    return rawName(kFamilies, family);
}

std::optional<Family> familyFrom(std::string_view raw) {
    return fromRawName<Family>(kFamilies, raw);
}

const std::map<std::string, Browser, std::less<>>& browsers() {
    static const std::map<std::string, Browser, std::less<>> table{
        {"com.apple.Safari", {"Safari", Family::safari}},
        {"com.apple.SafariTechnologyPreview", {"Safari Technology Preview", Family::safari}},
        {"com.google.Chrome", {"Google Chrome", Family::chromium}},
        {"com.google.Chrome.beta", {"Google Chrome Beta", Family::chromium}},
        {"com.google.Chrome.dev", {"Google Chrome Dev", Family::chromium}},
        {"com.google.Chrome.canary", {"Google Chrome Canary", Family::chromium}},
        {"org.chromium.Chromium", {"Chromium", Family::chromium}},
        {"company.thebrowser.Browser", {"Arc", Family::chromium}},
        {"company.thebrowser.dia", {"Dia", Family::chromium}},
        {"com.microsoft.edgemac", {"Microsoft Edge", Family::chromium}},
        {"com.microsoft.edgemac.Beta", {"Microsoft Edge Beta", Family::chromium}},
        {"com.microsoft.edgemac.Dev", {"Microsoft Edge Dev", Family::chromium}},
        {"com.brave.Browser", {"Brave", Family::chromium}},
        {"com.brave.Browser.beta", {"Brave Beta", Family::chromium}},
        {"com.brave.Browser.nightly", {"Brave Nightly", Family::chromium}},
        {"ai.perplexity.comet", {"Comet", Family::chromium}},
        {"com.vivaldi.Vivaldi", {"Vivaldi", Family::chromium}},
        {"com.operasoftware.Opera", {"Opera", Family::chromium}},
        {"org.mozilla.firefox", {"Firefox", Family::firefox}},
        {"org.mozilla.firefoxdeveloperedition", {"Firefox Developer Edition", Family::firefox}},
        {"org.mozilla.nightly", {"Firefox Nightly", Family::firefox}},
    };
    return table;
}

namespace {

std::optional<Family> tableFamily(std::string_view appId) {
    const auto& table = browsers();
    if (auto it = table.find(appId); it != table.end()) {
        return it->second.family;
    }
    for (const auto& [id, browser] : table) {
        if (text::equalsCaseInsensitive(id, appId)) {
            return browser.family;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Family> family(const std::optional<std::string>& appId) {
    if (!appId) {
        return std::nullopt;
    }
    if (auto found = tableFamily(*appId)) {
        return found;
    }
    // A Linux id ("firefox-esr") by the bundle id it stands for.
    if (auto bundle = bundleIdFor(*appId)) {
        return tableFamily(*bundle);
    }
    return std::nullopt;
}

bool isBrowser(const std::optional<std::string>& appId) {
    return family(appId).has_value();
}

} // namespace tandro::device::BrowserCatalog
