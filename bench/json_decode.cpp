// links: tandro_base
#include <benchmark/benchmark.h>

#include "base/json/codec.hpp"
#include "base/json/json.hpp"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Decoding a large answer (about 1 MB of order records) through the codec kit, against a bare Boost.JSON
// parse of the same bytes. The kit's time includes its own parse. (This file includes codec.hpp itself, so
// the codec is instantiated here without the macro.)

namespace bench_orders {

using namespace tandro;

// The constants are static members of type Constant, so a field takes one through an explicit
// Status(...), as makeOrders does in both arms of its conditional.
struct Status : json::OpenString<Status> {
    using OpenString::OpenString;
    static constexpr Constant open{"open"};
    static constexpr Constant paid{"paid"};
    static constexpr Constant refunded{"refunded"};
    // Element type and length are deduced from the initialiser, so a new constant joins this array
    // only when it is listed here by hand.
    static constexpr std::array known{open, paid, refunded};
};

struct Order {
    struct Line {
        std::string sku;
        std::string name;
        std::int64_t quantity;
        std::int64_t price;
        bool operator==(const Line&) const = default;
    };
    std::string id;
    std::string number;
    std::string customerName;
    std::optional<std::string> email;
    std::int64_t total;
    std::string currency;
    Status status;
    std::string createdAt;
    bool paid;
    std::optional<std::string> note;
    json::Nullable<double> discount;
    std::vector<Line> lines;
    std::vector<std::string> tags;
    bool operator==(const Order&) const = default;
};
// Boost.Describe sees only the members named in these lists. A field added to either struct has to
// be added here too, or code that walks the descriptors passes over it.
BOOST_DESCRIBE_STRUCT(Order::Line, (), (sku, name, quantity, price))
BOOST_DESCRIBE_STRUCT(Order, (),
                      (id, number, customerName, email, total, currency, status, createdAt, paid, note,
                       discount, lines, tags))

std::string makeOrders(std::size_t targetBytes) {
    std::vector<Order> orders;
    std::size_t size = 0;
    // The number of orders follows from the byte target: the loop ends after the order that
    // reaches it, and a target of 0 gives an empty list.
    for (std::int64_t i = 0; size < targetBytes; ++i) {
        // Each field varies on its own cycle of i, with no randomness, so every run gets the same
        // records. For i = 1 the name is Sam Taylor, the total 2598, the status paid, and note and
        // discount are empty. The total is independent of the lines, which here come to 3897.
        Order order{
            .id = "ord_" + std::to_string(100000 + i),
            .number = "#" + std::to_string(2000 + i),
            .customerName = i % 3 == 0 ? "Zoë Müller" : "Sam Taylor",
            .email = i % 4 == 0 ? std::nullopt
                                : std::optional<std::string>("sam" + std::to_string(i) + "@example.com"),
            .total = 1299 * (i % 17 + 1),
            .currency = "EUR",
            .status = i % 5 == 0 ? Status(Status::refunded) : Status(Status::paid),
            .createdAt = "2025-03-14T09:26:53.589Z",
            .paid = i % 5 != 0,
            .note = i % 7 == 0 ? std::optional<std::string>("Leave at the door, please \"ring twice\"")
                               : std::nullopt,
            .discount = i % 2 == 0 ? json::Nullable<double>(0.15) : json::Nullable<double>(),
            .lines = {},
            .tags = {"web", "gift"},
        };
        // One to four lines per order: i = 5 gives two, SKU-5 and SKU-36.
        for (std::int64_t j = 0; j < i % 4 + 1; ++j) {
            order.lines.push_back(
                {"SKU-" + std::to_string(j * 31 + i % 97), "Ceramic mug, large", j + 1, 1299});
        }
        orders.push_back(std::move(order));
        // The order is read back from the vector because the local one has been moved from. The
        // extra 1 stands for the comma between array elements.
        size += json::encode(orders.back()).size() + 1;
    }
    return json::encode(orders);
}

// Built on the first call and then shared. The benchmarks call it before their loops so that
// generating the data is never timed.
const std::string& payload() {
    static const std::string bytes = makeOrders(1 << 20);
    return bytes;
}

void BM_BoostJsonParse(benchmark::State& state) {
    const std::string& bytes = payload();
    for (auto _ : state) {
        benchmark::DoNotOptimize(boost::json::parse(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BoostJsonParse)->Unit(benchmark::kMillisecond);

// The same parse into a monotonic arena, as the kit parses.
void BM_BoostJsonParseArena(benchmark::State& state) {
    const std::string& bytes = payload();
    for (auto _ : state) {
        // A new arena for each iteration keeps memory from piling up. The parsed value only points
        // to the arena, and as a temporary it is gone before the arena is released.
        boost::json::monotonic_resource arena;
        benchmark::DoNotOptimize(boost::json::parse(bytes, &arena));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BoostJsonParseArena)->Unit(benchmark::kMillisecond);

void BM_KitDecodeOrders(benchmark::State& state) {
    const std::string& bytes = payload();
    for (auto _ : state) {
        benchmark::DoNotOptimize(json::decode<std::vector<Order>>(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_KitDecodeOrders)->Unit(benchmark::kMillisecond);

void BM_KitEncodeOrders(benchmark::State& state) {
    // Decoded once, ahead of the loop, so that only encoding is timed.
    const auto orders = json::decode<std::vector<Order>>(payload());
    for (auto _ : state) {
        benchmark::DoNotOptimize(json::encode(orders));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload().size()));
}
BENCHMARK(BM_KitEncodeOrders)->Unit(benchmark::kMillisecond);

} // namespace bench_orders
