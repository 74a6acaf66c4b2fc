// links: tandro_api tandro_test_support CURL::libcurl
#include <benchmark/benchmark.h>

#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/json/codec.hpp"
#include "tests/support/loopback_server.hpp"

#include <curl/curl.h>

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

static void BM_BareCurlEasy(benchmark::State& state) {
    const std::string url = bench::server().url() + "/api/m/v1/ping";
    CURL* easy = curl_easy_init();
    std::string sink;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &bench::discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_slist* headers = nullptr;
    for (const char* h : {"Accept: application/json", "User-Agent: KorvanelApp/1.0 (Linux 6.1; PC)",
                          "Accept-Language: en", "X-Korvanel-Device: dev", "Authorization: Bearer tok"}) {
        headers = curl_slist_append(headers, h);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    for (auto _ : state) {
        sink.clear();
        if (curl_easy_perform(easy) != CURLE_OK) {
            state.SkipWithError("request failed");
            break;
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_BareCurlEasy)->Unit(benchmark::kMicrosecond);

static void BM_ClientSend(benchmark::State& state) {
    auto tokens = std::make_shared<tandro::MemoryTokenStore>(
        tandro::StoredSession{"tok", "s", "e", "u", "n", "m", false}, "dev");
    tandro::APIClient client(
        tandro::APIClient::Configuration(bench::server().url(), "KorvanelApp/1.0 (Linux 6.1; PC)"), tokens,
        tandro::makeCurlTransport(), {}, {}, [] { return std::vector<std::string>{"en"}; });
    for (auto _ : state) {
        auto pong = tandro::rt::test::syncWait(tandro::rt::pool(), client.send<bench::Ping>());
        benchmark::DoNotOptimize(pong.ok.data());
    }
}
BENCHMARK(BM_ClientSend)->Unit(benchmark::kMicrosecond);
