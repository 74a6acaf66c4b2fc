// links: tandro_TandroApp tandro_ui tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "TandroApp/marketing/pages/social_page.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/json/json.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>

// The social page of 2,000 posts on the headless host, rebuilt after one approve put the service's answer in
// place of its post (goal 2 ms, the list goal). "goal" below 1 meets it: the ratio of the time to its goal,
// measured in the same run.

namespace {

using namespace tandro;
using tandro::bench::GoalClock;
using Post = MarketingSocialPostsResponse::Post;

// Measures one approve on a mounted social page together with the rebuild that follows it. A fake
// transport answers in place of the service: a GET gets the whole list as JSON encoded beforehand,
// and another method gets post 1000 back as approved. The client, the model and the page all work
// over that one transport. The page is mounted and settled first, then each timed pass runs the
// approve task and settles the host again.
rt::Task<void> noPause(double) {
    co_return;
}

// The index decides the variant, so equal indexes give equal posts. Post 1000 is waiting for
// approval, as 1000 % 4 is 0, and has a title, as 1000 % 3 is 1; post 3 is approved and has an
// empty title.
Post post(int i) {
    Post p{};
    p.id = "p" + std::to_string(i);
    p.text = "Spring classes start Monday. Bring a friend, the first class is on us.";
    p.title = i % 3 ? "Spring classes" : "";
    p.shown = Post::Shown(i % 4 ? "scheduled" : "waiting");
    p.status = Post::Status(i % 4 ? "approved" : "waiting_approval");
    p.date = std::string("2026-03-14");
    p.time = std::string("09:30");
    p.networks = {Post::Network{"facebook", {}, {}, {}, {}}, Post::Network{"gbp", {}, {}, {}, {}}};
    p.origin = "tandro";
    p.photos = 1;
    p.out = false;
    p.webUrl = "https://tandro.app/marketing/social/" + p.id;
    return p;
}

// The world is the first member, so it is built before the model and destroyed after it.
struct Social {
    rt::test::World world;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<MarketingPagesModel> model;
    int answered = 0;

    Social() {
        MarketingSocialPostsResponse list{};
        list.timeZone = "America/Toronto";
        list.plan = MarketingSocialPostsResponse::Plan("plus");
        list.used = 3;
        list.limit.emplace(10);
        list.can = {true, true};
        for (int i = 0; i < 2000; ++i)
            list.posts.push_back(post(i));
        const std::string listJSON = json::encode(list);
        // The handler keeps a raw `this` for the counter, so this object must stay at its address
        // for as long as the transport may call it. The JSON is captured by value because the
        // local string ends with the constructor.
        transport->setHandler([this, listJSON](const HttpRequest& r) {
            if (r.method == "GET")
                return FakeHttpTransport::Step::json(200, listJSON);
            // The approved post, its words changed each time so that the list changes.
            auto approved = post(1000);
            approved.shown = Post::Shown("scheduled");
            // Counted up before use: the first answer ends in " (1)", the second in " (2)".
            approved.text += " (" + std::to_string(++answered) + ")";
            return FakeHttpTransport::Step::json(
                200, json::encode(MarketingSocialPostApproveResponse{{approved}}));
        });
        auto client = std::make_shared<APIClient>(
            APIClient::Configuration("https://api.example.com", "ua"),
            std::make_shared<MemoryTokenStore>(
                StoredSession{"tok", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false},
                "dev"),
            transport, [](double s) { return noPause(s); }, [](double) { return 0.0; },
            [] { return std::vector<std::string>{"en-US"}; });
        model = std::make_shared<MarketingPagesModel>(client, std::string("org-1"));
        model->locale = text::Locale("en_US");
    }

    ui::test::HostOptions options() const {
        ui::test::HostOptions o;
        o.environment.locale = "en_US";
        o.windowSize = {1100, 900};
        return o;
    }
};

void BM_RebuildAfterOneApproveReplacedAPost(benchmark::State& state) {
    Social social;
    // Declared after `social`, so the host is destroyed first, while the model and the world still
    // exist.
    ui::test::Host host(social.options());
    host.mount(SocialPage{social.model});
    // Work done by the mount and this first settle falls before the clock and is not measured.
    host.settle();
    GoalClock clock(state, 2);
    const Post approving = post(1000);
    for (auto _ : state) {
        clock.time([&] {
            // The fake service's encoding of its answer runs inside this call too, so it counts in
            // the time along with the rebuild.
            social.world.run(social.model->approve(approving));
            host.settle();
        });
    }
}
BENCHMARK(BM_RebuildAfterOneApproveReplacedAPost)->Unit(benchmark::kMillisecond);

} // namespace
