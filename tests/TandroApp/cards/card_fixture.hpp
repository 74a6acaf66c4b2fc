/*
 * Holds the parts that the reader tests share and the helpers that run coroutines on a virtual
 * clock. A test scripts the kit and the store, makes a reader from them, and either runs a task to
 * its end or starts it and looks at it halfway.
 */
#pragma once

#include "TandroApp/cards/bluetooth_card_reader.hpp"
#include "TandroApp/cards/tap_to_pay_reader.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "platform/card_terminal/fake_terminal_sdk.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro::test {

/// The virtual clock, in-memory defaults, the fake kit and a location the test can refuse.
struct CardFixture {
    rt::test::World world;
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    // Built on the defaults above, so it has to follow them; what it writes can be read there
    // directly.
    ReaderStore store{defaults};
    std::shared_ptr<platform::FakeTerminalSDK> kit = std::make_shared<platform::FakeTerminalSDK>();
    std::optional<ReaderSDKError> locationRefused;
    int locationCalls = 0;

    LocationProvider location() {
        return [this]() -> rt::Task<ReaderOutcome<std::string>> { return locate(this); };
    }
    // Static, with the fixture passed as a parameter: parameters are kept in the coroutine's
    // frame, while the captures of a coroutine lambda would die with the lambda.
    static rt::Task<ReaderOutcome<std::string>> locate(CardFixture* self) {
        ++self->locationCalls;
        if (self->locationRefused) {
            co_return *self->locationRefused;
        }
        co_return std::string("tml_1");
    }

    std::shared_ptr<BluetoothCardReader> bluetooth() {
        std::shared_ptr<platform::FakeTerminalSDK> sdk = kit;
        // The access callback owns a share of the kit and so does not depend on the fixture.
        return std::make_shared<BluetoothCardReader>(kit, store, location(),
                                                     [sdk] { return sdk->bluetoothAccess(); });
    }

    /// Starts a task on the main queue and runs what is ready; the result lands in `out`.
    template <class T> void start(rt::Task<T> task, std::shared_ptr<std::optional<T>> out) {
        rt::spawn(rt::mainQueue(), into<T>(std::move(task), std::move(out)));
        world.runUntilIdle();
    }
    template <class T> static rt::Task<void> into(rt::Task<T> task, std::shared_ptr<std::optional<T>> out) {
        out->emplace(co_await std::move(task));
    }
    template <class T> T run(rt::Task<T> task) { return world.run(std::move(task)); }
};

} // namespace tandro::test
