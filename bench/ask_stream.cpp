// links: tandro_TandroApp tandro_ui tandro_api tandro_base
#include "bench/support/ratios.hpp"

#include "TandroApp/ask/ask_view.hpp"
#include "TandroApp/session/launch.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "ui/test/host.hpp"

#include <memory>
#include <string>
#include <vector>

// A transcript of 200 turns, each with the demo proposal card, on the headless host while the last turn
// streams: one iteration is one streamed text event applied through the model and settled through the view
// layer, 2,000 of them. The goal is 0.1 ms per event (a streamed piece copies no other turn); the ratio
// below 1 meets it.

namespace {

using namespace tandro;

rt::Task<void> noPause(double) {
    co_return;
}

std::shared_ptr<AskModel> transcript() {
    auto client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"t", "s", "2030-01-01T00:00:00Z", "u", "Ann", "a@x", false}, "dev"),
        std::make_shared<FakeHttpTransport>(), [](double s) { return noPause(s); },
        [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });
    auto model = std::make_shared<AskModel>(client, "org-1", std::make_shared<FixedConfirm>(true));
    model->gate = AskModel::Gate{AskModel::Gate::ready{}};
    const AskTurn demo = Launch::demoTurns(*Launch::demoProposal()).front();
    std::vector<AskTurn> turns;
    for (int i = 0; i < 200; ++i) {
        AskTurn t = demo;
        t.id = "turn-" + std::to_string(i);
        turns.push_back(std::move(t));
    }
    turns.back().reply.clear();
    turns.back().state = AskTurn::State{AskTurn::State::streaming{}};
    model->turns = std::move(turns);
    return model;
}

void BM_StreamedTextEvent(benchmark::State& state) {
    auto model = transcript();
    ui::test::Host host;
    host.mount(AskView{model, [](std::string p) { return "https://app.example.com" + p; }});
    const std::string last = model->turns.peek().back().id;
    int n = 0;
    for (auto _ : state) {
        ++n;
        model->apply(
            AssistantAskStreamEvent{AssistantAskStreamEvent::Text{
                "text", {"t", n % 7 == 0 ? "**Ready** and `paid`. " : "piece " + std::to_string(n) + " "}}},
            last);
        host.settle();
    }
    state.counters["events"] = n;
}
BENCHMARK(BM_StreamedTextEvent)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The goal: a tenth of a millisecond per event.
void BM_TenthOfAMillisecondGoal(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(0.0001);
}
BENCHMARK(BM_TenthOfAMillisecondGoal)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv, {{"BM_StreamedTextEvent", "BM_TenthOfAMillisecondGoal"}});
}
