#pragma once

#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "base/json/json.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"
#include "tests/support/loopback_server.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Sales' answers as the service writes them, and the sales model on the feature fixture.
namespace tandro::sales_test {

using namespace feature_test;

/// Records every confirmation prompt and answers as told.
struct AskedConfirm final : MoneyConfirming {
    bool answer = true;
    std::vector<std::string> asked;
    rt::Task<bool> confirm(std::string reason) override {
        asked.push_back(std::move(reason));
        co_return answer;
    }
};

inline std::string todayJSON(const std::string& zone, const std::string& currency) {
    auto day = *SalesDemo::today();
    day.timeZone = zone;
    day.currency = currency;
    return json::encode(day);
}
inline std::string reportJSON(const std::string& zone, const std::string& currency) {
    auto report = *SalesDemo::report();
    report.timeZone = zone;
    report.currency = currency;
    return json::encode(report);
}
/// A page of demo-shaped orders with these ids.
inline std::string ordersJSON(const std::vector<std::string>& ids,
                              const std::optional<std::string>& next = std::nullopt) {
    auto base = SalesDemo::orders().at(0);
    OrdersResponse page{};
    for (const auto& id : ids) {
        base.id = id;
        base.number = id.substr(1);
        page.orders.push_back(base);
    }
    page.nextCursor = next;
    return json::encode(page);
}
inline std::string invoicesJSON(const std::string& currency = "CHF") {
    auto list = *SalesDemo::invoices();
    list.currency = currency;
    return json::encode(list);
}
inline std::string payoutsJSON() {
    return json::encode(*SalesDemo::payouts());
}
/// A page of demo-shaped payment links with these ids.
inline std::string linksJSON(const std::vector<std::string>& ids,
                             const std::optional<std::string>& next = std::nullopt) {
    auto base = SalesDemo::links().at(0);
    PaymentLinksResponse page{};
    for (const auto& id : ids) {
        base.id = id;
        page.items.push_back(base);
    }
    page.nextCursor = next;
    return json::encode(page);
}
inline std::vector<std::string> ids(const std::vector<SalesModel::Order>& orders) {
    std::vector<std::string> out;
    for (const auto& o : orders)
        out.push_back(o.id);
    return out;
}
inline std::vector<std::string> ids(const std::vector<SalesModel::ListedOrder>& orders) {
    std::vector<std::string> out;
    for (const auto& o : orders)
        out.push_back(o->id);
    return out;
}

/// Sales' part of the feature fixture: a model of "org-1" on Tuesday 2026-12-08 10:00 in New York, in en_US,
/// for a person who reads French.
struct Fixture : feature_test::FeatureFixture {
    // The demo's day as it stands then: every sale of it made.
    Fixture() {
        now = *iso8601::parse("2026-12-08T15:00:00Z");
        world.jumpWall(now - rt::clock().wall());
    }

    std::shared_ptr<AskedConfirm> confirm = std::make_shared<AskedConfirm>();
    /// The demo's record the models made here share, as a session's do.
    std::shared_ptr<demo::Ledger> ledger = std::make_shared<demo::Ledger>();
    std::shared_ptr<SalesModel> model = make("org-1");

    std::shared_ptr<SalesModel> make(std::optional<std::string> org, const std::string& currency = "CAD",
                                     const std::string& zone = "America/New_York",
                                     const std::string& locale = "en_US") {
        auto m = std::make_shared<SalesModel>(client, std::move(org), zone, currency, confirm, ledger);
        m->locale = text::Locale(locale);
        m->languages = {"fr-CA"};
        m->clock = clock();
        return m;
    }

    using FeatureFixture::start;
    /// Starts a model task without waiting for it, as a button does.
    void start(rt::Task<void> task) { start(model, std::move(task)); }

    /// Runs an action of the model to its end over the loopback server and gives what it reported.
    template <class T> T outcome(rt::Task<T> task) {
        auto out = std::make_shared<std::optional<T>>();
        drive(app::keepingAlive(model, into(std::move(task), out)));
        return std::move(**out);
    }
    void finish(rt::Task<void> task) { drive(app::keepingAlive(model, std::move(task))); }

private:
    template <class T> static rt::Task<void> into(rt::Task<T> task, std::shared_ptr<std::optional<T>> out) {
        *out = co_await std::move(task);
    }
};

// The sales model over the real client edge: libcurl against a server on 127.0.0.1, each route with its own
// reply; a reply can be held back until the test lets it go.
struct SalesLoopback : Fixture {
    SalesLoopback() {
        overLoopback();
        model = make("org-1");
    }

    using Fixture::reply;
    void refuse(const std::string& route, int status, const std::string& code,
                const std::string& message = "No.") {
        reply(route, status, errorBody(code, message));
    }
    /// An answer sent only once the returned gate opens.
    std::shared_ptr<test::Gate> held(const std::string& route, int status, std::string body) {
        auto gate = std::make_shared<test::Gate>();
        test::Reply answer = test::Reply::json(status, "");
        answer.headers = {{"Content-Type", "application/json"}};
        answer.chunks =
            std::vector<test::Reply::Chunk>{{std::move(body), std::chrono::milliseconds(0), gate}};
        reply(route, answer);
        return gate;
    }
    /// Starts a task, counting it while it runs.
    int running = 0;
    rt::Task<void> counted(rt::Task<void> task) {
        ++running;
        co_await std::move(task);
        --running;
    }
    void begin(rt::Task<void> task) { start(model, counted(std::move(task))); }
    void settleAll() {
        pumpUntil([&] { return running == 0; });
    }

    /// The requests the server read for an endpoint path (after "/api/m/v1/").
    std::vector<test::RecordedRequest> served(const std::string& path) const {
        std::vector<test::RecordedRequest> out;
        for (auto& r : server->requests())
            if (r.target.substr(0, r.target.find('?')) == "/api/m/v1/" + path)
                out.push_back(r);
        return out;
    }
    static std::string queryOf(const test::RecordedRequest& r) {
        const auto at = r.target.find('?');
        return at == std::string::npos ? "" : r.target.substr(at + 1);
    }
};

} // namespace tandro::sales_test
