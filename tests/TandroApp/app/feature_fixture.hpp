#pragma once

// The one fixture of the feature tests. A feature test derives from it and makes its model over `client`:
//
//     #include "tests/TandroApp/app/feature_fixture.hpp"
//     using namespace tandro::feature_test;
//
//     struct Orders : FeatureFixture {
//         std::shared_ptr<OrdersModel> model = std::make_shared<OrdersModel>(client);
//     };
//
//     TEST_F(Orders, ARefusedLoadShowsTheServicesWords) {
//         answer("orders", refusal(409, "conflict", "Not now."));   // else 404 "not_found"
//         run(model->load());                                        // on the virtual clock
//         auto& host = mount(OrdersView{model});                     // headless, en_US, 1100 x 900
//         EXPECT_TRUE(host.has(by::text("Not now.")));
//         EXPECT_EQ(sent("orders").size(), 1u);
//     }
//
// `start(model, task)` starts a model task as a button does; `signedIn(...)` gives a session over the same
// client for screens that need one; `overLoopback()` points the client at a real server on 127.0.0.1
// (answered by `reply("GET /orders", ...)`), and `drive(task)` then waits, bounded, for its I/O thread.

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/personal_store.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "core/business.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"
#include "tests/support/loopback_server.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tandro::feature_test {

using Step = FakeHttpTransport::Step;
using session_test::person;
namespace by = ui::test::by;
using ui::test::Element;

inline rt::Task<void> noPause(double) {
    co_return;
}

/// A client of `server` over `transport` that never waits between retries, draws no jitter and asks for
/// en-US.
inline std::shared_ptr<APIClient> clientOf(const std::string& server, std::shared_ptr<TokenStoring> tokens,
                                           std::shared_ptr<HttpTransport> transport) {
    return std::make_shared<APIClient>(
        APIClient::Configuration(server, "ua"), std::move(tokens), std::move(transport),
        [](double s) { return noPause(s); }, [](double) { return 0.0; },
        [] { return std::vector<std::string>{"en-US"}; });
}

/// The endpoint path of a request ("today", "me/reminders/r1"), without the query.
inline std::string pathOf(const HttpRequest& r) {
    const std::string url = r.url.substr(0, r.url.find('?'));
    return url.substr(url.find("/api/m/v1/") + 10);
}

/// The query of a request, without the "?".
inline std::string query(const HttpRequest& r) {
    const auto q = r.url.find('?');
    return q == std::string::npos ? "" : r.url.substr(q + 1);
}

/// A service refusal's body.
inline std::string errorBody(const std::string& code, const std::string& message = "No.") {
    return R"({"error":{"code":")" + code + R"(","message":")" + message + R"("}})";
}

/// A service refusal with an error body.
inline Step refusal(int status, const std::string& code, const std::string& message = "No.") {
    return Step::json(status, errorBody(code, message));
}

/// A window of the headless host: en_US, of this size.
inline ui::test::HostOptions window(ui::Size size = {1100, 900}) {
    ui::test::HostOptions o;
    o.environment.locale = "en_US";
    o.windowSize = size;
    return o;
}

/// The texts of a screen's rows in the order they are drawn, leaving out the notes in the room a page keeps
/// past its last row (`noteRoom`) and what is drawn unseen to measure it: equal before and after a note
/// comes when no row moved for it.
inline std::vector<std::string> rowTexts(ui::test::Host& host) {
    std::vector<std::string> over;
    for (const auto& note : host.findAll(by::testId("problem-note")))
        for (const auto& text : note.findAll(by::kind(ui::Kind::Text)))
            over.push_back(text.text());
    std::vector<std::string> out;
    for (const auto& text : host.findAll(by::kind(ui::Kind::Text)))
        if (text.visible() && std::find(over.begin(), over.end(), text.text()) == over.end())
            out.push_back(text.text());
    return out;
}

/// Whether `first` is drawn before `second` in their screen's order (a column's rows top to bottom): a
/// sheet's note above its buttons.
inline bool drawnBefore(const ui::test::Element& first, const ui::test::Element& second) {
    const auto chain = [](const ui::test::Element& e) {
        std::vector<ui::test::Element> up{e};
        for (auto p = e.parent(); p; p = p->parent())
            up.insert(up.begin(), *p);
        return up;
    };
    const auto a = chain(first);
    const auto b = chain(second);
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == 0 || at == a.size() || at == b.size())
        return false; // one holds the other, or they share no screen
    for (const auto& child : a[at - 1].children()) {
        if (child == a[at])
            return true;
        if (child == b[at])
            return false;
    }
    return false;
}

/// A text starting with `words` within `root` is drawn before `below` (a sheet's button).
inline bool saidAbove(const ui::test::Element& root, const std::string& words,
                      const ui::test::Element& below) {
    for (const auto& text : root.findAll(by::kind(ui::Kind::Text)))
        if (text.text().starts_with(words))
            return drawnBefore(text, below);
    return false;
}

struct FeatureFixture : session_test::SessionFixture {
    /// The signed-in client over the scripted transport (or the loopback server after `overLoopback()`).
    std::shared_ptr<APIClient> client = clientOf("https://api.example.com", tokens, transport);
    /// The person's reminders, shared by the Home and Me models made on the fixture.
    std::shared_ptr<app::PersonalStore> personal = std::make_shared<app::PersonalStore>();
    /// The answers by endpoint path; a path without one answers 404 "not_found".
    std::map<std::string, std::function<Step(const HttpRequest&)>> routes;
    /// The wall clock the models read through `clock()`.
    WallTime now{};

    void SetUp() override {
        transport->setHandler([this](const HttpRequest& r) {
            auto found = routes.find(pathOf(r));
            if (found == routes.end())
                return refusal(404, "not_found", "m");
            return found->second(r);
        });
    }

    /// Answers every request to `path` with `step` (queued steps, `transport->enqueue`, go first).
    void answer(const std::string& path, Step step) {
        routes[path] = [s = std::make_shared<Step>(std::move(step))](const HttpRequest&) { return *s; };
    }

    /// The requests whose path is `path` (after "/api/m/v1/").
    std::vector<HttpRequest> sent(const std::string& path) const {
        std::vector<HttpRequest> out;
        for (auto& r : transport->requests())
            if (pathOf(r) == path)
                out.push_back(r);
        return out;
    }

    std::function<WallTime()> clock() {
        return [this] { return now; };
    }

    /// Starts a model task without waiting for it, as a button does, and runs what it queued.
    template <class Model> void start(std::shared_ptr<Model> model, rt::Task<void> task) {
        rt::spawn(rt::mainQueue(), app::keepingAlive(std::move(model), std::move(task)));
        world.runUntilIdle();
    }

    /// Mounts a view in the fixture's headless host (made on first use) and returns the host.
    ui::test::Host& mount(ui::Node view, ui::test::HostOptions options = window()) {
        if (!host)
            host = std::make_unique<ui::test::Host>(std::move(options));
        host->mount(std::move(view));
        return *host;
    }

    /// A signed-in session over `client`, showing the first of `businesses` when there are any.
    std::shared_ptr<SessionModel> signedIn(std::vector<Business> businesses = {},
                                           AppEnvironment environment = {}) {
        auto made =
            SessionModel::make(environment, client, defaults, std::make_shared<MemoryTodayCache>(), {});
        if (!businesses.empty()) {
            made->businesses = businesses;
            made->space = Space::business(businesses.front().id);
        }
        return made;
    }

    // The real edge.

    /// The loopback server's answers by "METHOD /path" (without "/api/m/v1" and the query), else 404.
    std::map<std::string, test::Reply> replies;
    std::mutex repliesLock;
    std::unique_ptr<test::LoopbackServer> server;

    /// Starts a server on 127.0.0.1 and points `client` at it over libcurl.
    void overLoopback() {
        server = std::make_unique<test::LoopbackServer>();
        server->setHandler([this](const test::RecordedRequest& request) {
            const std::string path = request.target.substr(0, request.target.find('?'));
            std::lock_guard hold(repliesLock);
            const auto it = replies.find(request.method + " " + path.substr(std::string("/api/m/v1").size()));
            return it != replies.end() ? it->second : test::Reply::json(404, errorBody("not_found"));
        });
        client = clientOf(server->url(), tokens, makeCurlTransport());
    }
    void reply(const std::string& route, test::Reply answer) {
        std::lock_guard hold(repliesLock);
        replies.insert_or_assign(route, std::move(answer));
    }
    void reply(const std::string& route, int status, std::string body) {
        reply(route, test::Reply::json(status, std::move(body)));
    }
    /// An answer to `route` that the server sends only once the returned gate opens.
    std::shared_ptr<test::Gate> held(const std::string& route, int status, std::string body) {
        auto gate = std::make_shared<test::Gate>();
        test::Reply answer = test::Reply::json(status, "");
        answer.headers = {{"Content-Type", "application/json"}};
        answer.chunks =
            std::vector<test::Reply::Chunk>{{std::move(body), std::chrono::milliseconds(0), gate}};
        reply(route, answer);
        return gate;
    }

    /// Runs the task to its end without moving the clock, waiting (bounded, for real) for what other threads
    /// hand over.
    void drive(rt::Task<void> task) {
        auto handle = rt::spawn(rt::mainQueue(), std::move(task));
        pumpUntil([&] { return handle.done(); });
        ASSERT_TRUE(handle.done());
    }
    void pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            world.runUntilIdle();
            std::this_thread::yield();
        }
    }

    std::unique_ptr<ui::test::Host> host;
};

// Reading what a mounted view draws.

/// The shape filled behind an element by its background modifier.
inline ui::ShapeSpec background(const Element& element) {
    const auto* b = element.modifier<ui::mod::Background>();
    if (!b)
        throw std::runtime_error("no background on:\n" + element.dump());
    return b->content.data().as<ui::ShapeProps>().shape;
}

/// The colour a shape is filled with (a token and an opacity).
inline ui::Color fill(const ui::ShapeSpec& shape) {
    if (!shape.fillPaint)
        throw std::runtime_error("the shape has no fill");
    return std::get<ui::Color>(*shape.fillPaint);
}

inline ui::Color backgroundColor(const Element& element) {
    return fill(background(element));
}

/// The element's foreground colour as inherited from the modifiers above it.
inline ui::Color foregroundColor(const Element& element) {
    const auto paint = element.foreground();
    if (!paint)
        throw std::runtime_error("no foreground on:\n" + element.dump());
    return std::get<ui::Color>(*paint);
}

/// The element's own children, without what its background and overlay modifiers attach.
inline std::vector<Element> contentChildren(ui::test::Host& host, const Element& element) {
    std::vector<Element> out;
    for (const auto& child : element.instance().childrenInOrder())
        if (child.place == ui::Place::child)
            out.emplace_back(host, *child.instance);
    return out;
}

/// The body of an orb: the first shape (its rim is drawn by another one over it).
inline Element firstShape(ui::test::Host& host) {
    return host.findAll(by::kind(ui::Kind::Shape)).front();
}

/// The label of a button.
inline Element labelOf(const Element& button) {
    auto label = button.slot(ui::Slot::label);
    if (!label)
        throw std::runtime_error("not a button with a label:\n" + button.dump());
    return *label;
}

inline ui::FrameSpec frameOf(const Element& element) {
    const auto* f = element.modifier<ui::mod::Frame>();
    if (!f)
        throw std::runtime_error("no frame on:\n" + element.dump());
    return f->frame;
}

/// A frame that takes all the width offered.
inline bool fullWidth(const ui::FrameSpec& frame) {
    return frame.maxWidth && *frame.maxWidth == ui::infinity;
}

} // namespace tandro::feature_test
