#include "device/calls/lid_and_input_monitors.hpp"

#include "core/kit_brand.hpp"

namespace tandro::device {

std::shared_ptr<SharedMonitor<bool>> ClamshellMonitor::make(std::shared_ptr<platform::PowerService> power) {
    return SharedMonitor<bool>::make(
        KitBrand::current().id + ".clamshell", [power] { return power->lidClosed(); },
        [power](std::function<void(bool)> update) -> SharedMonitor<bool>::Stop {
            // The notice only says that the lid may have moved: the state is read afresh each time.
            std::shared_ptr<platform::PowerWatch> watch(
                power->watchLid([power, update] { update(power->lidClosed()); }).release());
            return [watch]() mutable { watch.reset(); };
        });
}

std::shared_ptr<SharedMonitor<DefaultInputMonitor::DefaultInputInfo>>
DefaultInputMonitor::make(std::shared_ptr<platform::DefaultInputSource> source) {
    return SharedMonitor<DefaultInputInfo>::make(
        KitBrand::current().id + ".defaultinput", [source] { return source->read(); },
        [source](std::function<void(DefaultInputInfo)> update) -> SharedMonitor<DefaultInputInfo>::Stop {
            std::shared_ptr<platform::AudioListenerToken> token(
                source->watch([source, update] { update(source->read()); }).release());
            // Read once more now that the watch runs: a change between the first read and the watch counts.
            update(source->read());
            return [token] {
                if (token) {
                    token->cancel();
                }
            };
        });
}

bool DefaultInputMonitor::isBluetooth(std::string_view bus) {
    return platform::isBluetoothBus(bus);
}

} // namespace tandro::device
