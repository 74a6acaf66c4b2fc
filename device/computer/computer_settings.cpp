#include "device/computer/computer_settings.hpp"

#include "core/kit_brand.hpp"
#include "device/computer/computer_gate.hpp"
#include "platform/permissions/desktop_facts.hpp"

#include <algorithm>

namespace tandro::device {

ComputerSettings::ComputerSettings(std::shared_ptr<SettingsStore> defaults,
                                   std::shared_ptr<platform::DesktopFacts> facts)
    : defaults_(std::move(defaults)), facts_(std::move(facts)) {}

bool ComputerSettings::enabled() const {
    return defaults_->getBool(enabledKey).value_or(false);
}

void ComputerSettings::setEnabled(bool on) {
    defaults_->setBool(enabledKey, on);
}

std::vector<std::string> ComputerSettings::offLimits() const {
    auto stored = defaults_->getStringList(offLimitsKey);
    if (!stored)
        return ComputerGate::defaultOffLimits();
    if (defaults_->getBool(migratedKey).value_or(false))
        return *stored;
    auto migrated = migrateOffLimits(*stored);
    defaults_->setStringList(offLimitsKey, migrated);
    defaults_->setBool(migratedKey, true);
    return migrated;
}

void ComputerSettings::setOffLimits(const std::vector<std::string>& list) {
    defaults_->setStringList(offLimitsKey, list);
}

std::vector<std::string> ComputerSettings::migrateOffLimits(const std::vector<std::string>& list) {
    // Only a former default as the program stored it (under its key) goes: an entry the person added that
    // merely looks like one (a Cyrillic "е" in it) is theirs, and stays as they wrote it.
    const auto& former = ComputerGate::formerDefaultOffLimits();
    std::vector<std::string> out;
    for (const auto& id : list)
        if (std::none_of(former.begin(), former.end(), [&](const std::string& f) {
                return ComputerGate::appKey(f) == ComputerGate::appKey(id);
            }))
            out.push_back(id);
    const auto& own = KitBrand::current().id;
    if (std::find(out.begin(), out.end(), own) == out.end())
        out.push_back(own);
    return out;
}

bool ComputerSettings::screenRecordingGranted() const {
    return facts_ && facts_->x11Session();
}

bool ComputerSettings::accessibilityGranted() const {
    return facts_ && facts_->accessibilityBus();
}

} // namespace tandro::device
