// The studio's event stream as the website model follows it: an event-stream body cut into frames, each
// decoded as a studio event and folded into a model showing a site. Nothing throws; the chat keeps one
// message per id; the site's latest version never moves to an older one with another id; a run of the
// studio never reaches the site's own runner record.
#include "TandroApp/website/website_model.hpp"
#include "api/client/api_client.hpp"
#include "api/client/sse_parser.hpp"
#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
#include "fuzz/support/target.hpp"

#include <set>
#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(studio_stream) {
    rt::test::World world;
    // Without a business the tasks a reset or a finished run starts read nothing.
    auto model = std::make_shared<WebsiteModel>(nullptr, std::nullopt);
    model->showDemo(rt::clock().wall());
    const auto siteRunner = model->site.peek()->runner;
    SSELineReader reader;
    const auto apply = [&](SSEFrame&& frame) {
        auto event = APIClient::decode<StudioEventsEvent>(frame);
        if (!event)
            return;
        const auto before = model->site.peek() ? model->site.peek()->latest : std::nullopt;
        model->apply(*event);
        world.runUntilIdle();
        const auto& site = model->site.peek();
        fuzz::require(site.has_value(), "events never close the site");
        const auto& after = site->latest;
        if (before && after && after->id != before->id)
            fuzz::require(!(after->createdAt < before->createdAt), "the latest version never goes back");
        fuzz::require(site->runner == siteRunner, "events never touch the site's runner record");
        std::set<std::string> ids;
        for (const auto& m : model->messages.peek())
            fuzz::require(ids.insert(m.id).second, "one message per id");
    };
    reader.feed(input, apply);
    reader.finish(apply);
}
