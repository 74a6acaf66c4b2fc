// links: tandro_TandroApp tandro_ui tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/website/studio_chat.hpp"
#include "TandroApp/website/website_model.hpp"
#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
#include "bench/support/bench_client.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>
#include <vector>

// The studio chat of 2,000 messages on the headless host while the assistant types: 1,000 typing events,
// each rebuild within the list goal (2 ms). "goal" below 1 meets it: the ratio of the time to its goal,
// measured in the same run.

namespace {

using namespace tandro;
using tandro::bench::GoalClock;

struct Studio {
    rt::test::World world;
    std::shared_ptr<WebsiteModel> model;

    Studio() {
        model = std::make_shared<WebsiteModel>(bench::signedInClient(), std::string("org-1"));
        model->showDemo(rt::clock().wall());
        const auto sample = model->messages.peek();
        std::vector<WebsiteModel::Message> chat;
        for (int i = 0; i < 2000; ++i) {
            auto m = sample.at(static_cast<std::size_t>(i % 3));
            m.id = "m" + std::to_string(i);
            m.text = "Message " + std::to_string(i) + ": can you make the **opening hours** easier to find?";
            chat.push_back(std::move(m));
        }
        model->messages = std::move(chat);
    }
};

void BM_TypingIntoALongChat(benchmark::State& state) {
    Studio studio;
    ui::test::HostOptions options;
    options.environment.locale = "en_US";
    options.windowSize = {380, 900};
    ui::test::Host host(options);
    host.mount(StudioChat{studio.model});
    host.settle();
    GoalClock clock(state, 2);
    std::string typed;
    for (auto _ : state) {
        typed += typed.size() % 7 == 6 ? " " : "w";
        clock.time([&] {
            studio.model->typing = typed;
            host.settle();
        });
    }
}
BENCHMARK(BM_TypingIntoALongChat)->Unit(benchmark::kMillisecond)->Iterations(1000);

} // namespace
