// links: tandro_api tandro_test_support CURL::libcurl
#include <benchmark/benchmark.h>

#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/curl_engine.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/json/codec.hpp"
#include "tests/support/loopback_server.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

// What one `send` costs on top of the HTTP exchange itself: the same small GET to a server on 127.0.0.1,
// once through the whole client (request building, transport, I/O thread, task resumption, decoding) and
// once as a bare libcurl easy request on a reused handle.
namespace bench {

struct Pong {
    std::string ok;
};
BOOST_DESCRIBE_STRUCT(Pong, (), (ok))

struct Ping {
    using Body = tandro::NoBody;
    using Query = tandro::NoQuery;
    using Response = Pong;
    static constexpr tandro::EndpointInfo info{"ping",
                                               tandro::EndpointInfo::Method::get,
                                               "ping",
                                               {},
                                               tandro::EndpointInfo::Auth::session,
                                               false,
                                               false,
                                               true,
                                               false,
                                               false,
                                               false,
                                               200};
};

tandro::test::LoopbackServer& server() {
    static tandro::test::LoopbackServer s;
    static bool ready = [] {
        s.setHandler([](const tandro::test::RecordedRequest&) {
            return tandro::test::Reply::json(200, R"({"ok":"1"})");
        });
        return true;
    }();
    (void)ready;
    return s;
}

size_t discard(char*, size_t size, size_t count, void* sink) {
    static_cast<std::string*>(sink)->append(size * count, ' ');
    return size * count;
}

} // namespace bench

TANDRO_JSON_CODEC(bench::Pong)

namespace bench {

// The bare road: one easy handle, reused, with the headers the client sends.
class BareCurl {
public:
    BareCurl() : easy_(curl_easy_init()) {
        url_ = server().url() + "/api/m/v1/ping";
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &sink_);
        for (const char* h : {"Accept: application/json", "User-Agent: KorvanelApp/1.0 (Linux 6.1; PC)",
                              "Accept-Language: en", "X-Korvanel-Device: dev", "Authorization: Bearer tok"}) {
            headers_ = curl_slist_append(headers_, h);
        }
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    }
    ~BareCurl() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
    }
    BareCurl(const BareCurl&) = delete;
    BareCurl& operator=(const BareCurl&) = delete;

    bool get() {
        sink_.clear();
        return curl_easy_perform(easy_) == CURLE_OK;
    }

private:
    CURL* easy_;
    curl_slist* headers_ = nullptr;
    std::string url_;
    std::string sink_;
};

// The whole client over the application's transport; the caller waits from outside the runtime.
class Client {
public:
    Client()
        : client_(tandro::APIClient::Configuration(server().url(), "KorvanelApp/1.0 (Linux 6.1; PC)"),
                  std::make_shared<tandro::MemoryTokenStore>(
                      tandro::StoredSession{"tok", "s", "e", "u", "n", "m", false}, "dev"),
                  tandro::makeCurlTransport(), {}, {}, [] { return std::vector<std::string>{"en"}; }) {}

    std::string get() { return tandro::rt::test::syncWait(tandro::rt::pool(), client_.send<Ping>()).ok; }
    tandro::APIClient& api() { return client_; }

private:
    tandro::APIClient client_;
};

} // namespace bench

static void BM_BareCurlEasy(benchmark::State& state) {
    bench::BareCurl bare;
    for (auto _ : state) {
        if (!bare.get()) {
            state.SkipWithError("request failed");
            break;
        }
    }
}
BENCHMARK(BM_BareCurlEasy)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_ClientSend(benchmark::State& state) {
    bench::Client client;
    for (auto _ : state) {
        auto ok = client.get();
        benchmark::DoNotOptimize(ok.data());
    }
}
BENCHMARK(BM_ClientSend)->Unit(benchmark::kMicrosecond)->UseRealTime();

using Clock = std::chrono::steady_clock;

struct Times {
    Clock::duration bare{};
    Clock::duration client{};
    // Each pair's two times, for medians: a pair that a busy machine held up weighs no more than another.
    std::vector<Clock::duration> bares;
    std::vector<Clock::duration> clients;
    bool failed = false;

    void add(Clock::duration b, Clock::duration c) {
        bare += b;
        client += c;
        bares.push_back(b);
        clients.push_back(c);
    }
};

static Clock::duration median(std::vector<Clock::duration> v) {
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// A caller of the client is a task on one of the runtime's queues, never a thread blocked outside it. So
// both roads are timed from one such task on the pool, in turn: bare libcurl blocking that thread, and the
// client's `send` awaited there. The benchmark's own wait for the task (a start on the pool and a wake-up of
// this thread) is outside both timings and comes once per batch.
static tandro::rt::Task<void> alternate(bench::BareCurl& bare, tandro::APIClient& client, int rounds,
                                        Times& times) {
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        if (!bare.get()) {
            times.failed = true;
            co_return;
        }
        const auto between = Clock::now();
        bench::Pong pong = co_await client.send<bench::Ping>();
        benchmark::DoNotOptimize(pong.ok.data());
        times.add(between - start, Clock::now() - between);
    }
}

// "ratio" is the client's total time over bare libcurl's; "median_ratio" the same of the medians.
static void reportRatio(benchmark::State& state, const Times& times) {
    if (times.bare.count() > 0) {
        state.counters["ratio"] =
            static_cast<double>(times.client.count()) / static_cast<double>(times.bare.count());
        state.counters["median_ratio"] = static_cast<double>(median(times.clients).count()) /
                                         static_cast<double>(median(times.bares).count());
        state.counters["bare_us"] = std::chrono::duration<double, std::micro>(median(times.bares)).count();
        state.counters["client_us"] =
            std::chrono::duration<double, std::micro>(median(times.clients)).count();
    }
}

// Both roads in turn within one run, so that the machine's load weighs on both alike: "ratio" is the
// client's time over bare libcurl's (the goal is at most 1.5). One iteration is a batch of pairs.
static void BM_ClientOverBareCurl(benchmark::State& state) {
    bench::BareCurl bare;
    bench::Client client;
    constexpr int batch = 16;
    Times times;
    for (auto _ : state) {
        tandro::rt::test::syncWait(tandro::rt::pool(), alternate(bare, client.api(), batch, times));
        if (times.failed) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    reportRatio(state, times);
}
BENCHMARK(BM_ClientOverBareCurl)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same pair with the client's caller waiting from outside the runtime for every send (a start on the
// pool and a wake-up of the waiting thread on top of each), as a thread that is no task has to.
static void BM_ClientFromOutsideOverBareCurl(benchmark::State& state) {
    bench::BareCurl bare;
    bench::Client client;
    Times times;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!bare.get()) {
            state.SkipWithError("request failed");
            break;
        }
        const auto between = Clock::now();
        auto ok = client.get();
        benchmark::DoNotOptimize(ok.data());
        times.add(between - start, Clock::now() - between);
    }
    reportRatio(state, times);
}
BENCHMARK(BM_ClientFromOutsideOverBareCurl)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Where the rest of the time goes, without the network: the same send over the scripted transport (the
// client's own work plus the two hops of the wait below), and that wait alone (a task started on the pool
// from this thread and waited for here).
static void BM_ClientOverScriptedTransport(benchmark::State& state) {
    auto transport = std::make_shared<tandro::FakeHttpTransport>();
    tandro::APIClient client(tandro::APIClient::Configuration("http://127.0.0.1:1", "ua"),
                             std::make_shared<tandro::MemoryTokenStore>(
                                 tandro::StoredSession{"tok", "s", "e", "u", "n", "m", false}, "dev"),
                             transport, {}, {}, [] { return std::vector<std::string>{"en"}; });
    for (auto _ : state) {
        transport->enqueue(tandro::FakeHttpTransport::Step::json(200, R"({"ok":"1"})"));
        auto pong = tandro::rt::test::syncWait(tandro::rt::pool(), client.send<bench::Ping>());
        benchmark::DoNotOptimize(pong.ok.data());
    }
}
BENCHMARK(BM_ClientOverScriptedTransport)->Unit(benchmark::kMicrosecond)->UseRealTime();

static tandro::rt::Task<int> one() {
    co_return 1;
}

static void BM_WaitForAPoolTask(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(tandro::rt::test::syncWait(tandro::rt::pool(), one()));
    }
}
BENCHMARK(BM_WaitForAPoolTask)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The I/O thread alone: the same GET through the curl engine, waited for by this thread (two hand-overs:
// to the I/O thread and back).
static void BM_CurlEngineAlone(benchmark::State& state) {
    tandro::CurlEngine engine;
    const std::string url = bench::server().url() + "/api/m/v1/ping";
    for (auto _ : state) {
        std::atomic<int> done{-1};
        tandro::HttpRequest request;
        request.url = url;
        request.headers = {{"Accept", "application/json"}, {"Authorization", "Bearer tok"}};
        engine.start(std::move(request), {{}, {}, [&done](int code) {
                                              done = code;
                                              done.notify_one();
                                          }});
        done.wait(-1);
        if (done != 0) {
            state.SkipWithError("request failed");
            break;
        }
    }
}
BENCHMARK(BM_CurlEngineAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();
