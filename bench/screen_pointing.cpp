// links: tandro_device tandro_TandroVoice tandro_core tandro_platform tandro_base
#include <benchmark/benchmark.h>

#include "bench/support/goal_clock.hpp"
#include "device/screen/memory_point_node.hpp"

// Pointing at a control by its label in a large window: the walk of a 4,000-element accessibility tree held
// in memory (names, roles, values, frames), the scores of every element and the choice of the best. Its goal
// is 8 ms, half a frame at 60 Hz; "goal" below 1 meets it.

namespace {

using namespace tandro::device;

std::shared_ptr<MemoryPointNode> tree() {
    static const std::vector<std::string> words{"Save", "Open", "Export", "Print", "Share", "Close", "Undo",
                                                "Redo", "Cut",  "Copy",   "Paste", "Find",  "Zoom",  "Help"};
    static const std::vector<std::string> roles{"AXButton", "AXStaticText", "AXMenuItem",
                                                "AXCell",   "AXLink",       "AXGroup"};
    auto root = std::make_shared<MemoryPointNode>("AXWindow", std::vector<std::string>{"Quarterly report"},
                                                  ScreenRect{0, 0, 1600, 1000});
    int made = 1;
    // 10 panes of 8 groups of about 49 elements: 4,000 in all, 4 levels deep.
    for (int pane = 0; pane < 10 && made < 4000; ++pane) {
        auto p = root->add(std::make_shared<MemoryPointNode>("AXGroup", std::vector<std::string>{},
                                                             ScreenRect{pane * 160.0, 0, 160, 1000}));
        ++made;
        for (int group = 0; group < 8 && made < 4000; ++group) {
            auto g = p->add(std::make_shared<MemoryPointNode>(
                "AXGroup", std::vector<std::string>{}, ScreenRect{pane * 160.0, group * 120.0, 160, 120}));
            ++made;
            for (int i = 0; i < 48 && made < 4000; ++i, ++made) {
                const std::string& word = words[static_cast<std::size_t>((pane * 31 + group * 7 + i) % 14)];
                auto e = g->add(std::make_shared<MemoryPointNode>(
                    roles[static_cast<std::size_t>(i % 6)],
                    std::vector<std::string>{word + " item " + std::to_string(i), "Shortcut for " + word},
                    ScreenRect{pane * 160.0 + 4, group * 120.0 + i * 2.0, 150, 18}));
                if (i % 6 == 1) {
                    e->value_ = word + " the current document as it stands";
                }
            }
        }
    }
    root->add(std::make_shared<MemoryPointNode>("AXButton", std::vector<std::string>{"Export as PDF"},
                                                ScreenRect{1400, 950, 120, 30}));
    return root;
}

void BM_PointAtLabel(benchmark::State& state) {
    const std::vector<std::shared_ptr<PointAXNode>> roots{tree()};
    const std::vector<ScreenRect> screens{{0, 0, 1920, 1080}};
    tandro::bench::GoalClock clock(state, 8);
    for (auto _ : state) {
        clock.time([&] {
            benchmark::DoNotOptimize(ScreenPointAX::choose(roots, "Export as PDF", std::string("button"),
                                                           ScreenPoint{800, 500}, screens,
                                                           std::string("Report")));
        });
    }
}
BENCHMARK(BM_PointAtLabel)->Unit(benchmark::kMillisecond);

} // namespace
