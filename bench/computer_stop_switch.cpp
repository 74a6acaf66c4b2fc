// links: tandro_device tandro_platform tandro_core tandro_base
#include <benchmark/benchmark.h>

#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/computer_settings.hpp"
#include "platform/input/fake_input.hpp"
#include "platform/input/own_events.hpp"
#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/screen/fake_displays.hpp"

#include <chrono>
#include <memory>

// The stop switch while a drive session runs, over 10,000 raw events: half of them the program's own (found
// in what the poster recorded) and half the owner's pointer creeping less than a point per event, which goes
// through the travel test without stopping the session. The goal is an eighth of a 60 Hz frame (2 ms); "goal"
// below 1 meets it.

namespace {

using namespace tandro;
using platform::input::OwnEvents;
using platform::input::RawInput;

void StopSwitchTenThousandEvents(benchmark::State& state) {
    rt::test::World world;
    auto store = SettingsStore::inMemory();
    auto facts = std::make_shared<platform::FakeDesktopFacts>();
    facts->x11 = true;
    facts->atspi = true;
    auto settings = std::make_shared<device::ComputerSettings>(store, facts);
    settings->setEnabled(true);
    auto session = device::ComputerSession::make(
        {settings, std::make_shared<device::ComputerConsent>(device::consentStorage(store)),
         std::make_shared<platform::input::FakeRawInputWatch>(),
         std::make_shared<platform::input::FakeDesktopPresence>(),
         std::make_shared<platform::screen::FakeDisplays>()});
    world.run(session->begin("bench", "", device::ComputerMode::drive, std::nullopt));
    world.advance(std::chrono::seconds(1));
    OwnEvents own;
    const RawInput creep{RawInput::Kind::motion, false, 0.4, 0.3};
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto now = rt::clock().now();
        for (int i = 0; i < 5000; ++i) {
            own.posted(OwnEvents::Kind::key, 38, now);
            benchmark::DoNotOptimize(own.match(OwnEvents::Kind::key, 38, now));
            benchmark::DoNotOptimize(session->handle(creep));
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (!session->activeTask())
        state.SkipWithError("the creeping pointer stopped the session");
    const double perTenThousand = total / static_cast<double>(state.iterations());
    state.counters["ms_per_10000"] = perTenThousand;
    state.counters["goal"] = perTenThousand / 2.0;
}
BENCHMARK(StopSwitchTenThousandEvents)->Unit(benchmark::kMillisecond);

} // namespace
