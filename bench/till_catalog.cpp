// links: tandro_TandroApp tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/till/till_model.hpp"
#include "base/json/json.hpp"
#include "bench/support/goal_clock.hpp"
#include "bench/support/ratios.hpp"

#include <string>

// The till's catalog: 5,000 products with three variants each, decoded from the service's answer and made
// into the till's products (in order, names in the shown language). The goal is 50 ms ("goal" below 1 meets
// it). The baseline, measured in the same run, only decodes the answer; the ratio to it is printed after
// the table.

namespace {

using namespace tandro;

constexpr int productCount = 5'000;

std::string catalogAnswer() {
    std::string products;
    for (int i = 0; i < productCount; ++i) {
        const std::string id = std::to_string(i);
        std::string variants;
        for (int v = 0; v < 3; ++v) {
            variants += std::string(v ? "," : "") + R"({"id":"v)" + id + "-" + std::to_string(v) +
                        R"(","name":{"en":"Size )" + std::to_string(v) + R"(","fr":"Taille )" +
                        std::to_string(v) + R"("},"sku":"SKU-)" + id + R"(","price":)" +
                        std::to_string(250 + 50 * v + i % 97) + R"(,"available":12})";
        }
        products += std::string(i ? "," : "") + R"({"id":"p)" + id + R"(","name":{"en":"Product )" + id +
                    R"(","de":"Produkt )" + id + R"("},"type":"physical","imageKey":null,"categoryIds":["c)" +
                    std::to_string(i % 20) + R"("],"position":)" + std::to_string((i * 7919) % productCount) +
                    R"(,"variants":[)" + variants + "]}";
    }
    std::string categories;
    for (int c = 0; c < 20; ++c) {
        categories += std::string(c ? "," : "") + R"({"id":"c)" + std::to_string(c) +
                      R"(","name":{"en":"Shelf )" + std::to_string(c) + R"("}})";
    }
    return R"({"version":"v9","unchanged":false,"currency":"CHF","languages":["en","fr","de"],"categories":[)" +
           categories + R"(],"products":[)" + products + R"(],"quickAmounts":[500,1000,2000]})";
}

const std::string& answer() {
    static const std::string text = catalogAnswer();
    return text;
}

void BM_CatalogToTillProducts(benchmark::State& state) {
    bench::GoalClock clock(state, 50);
    for (auto _ : state) {
        clock.time([] {
            const auto decoded = json::decode<CatalogResponse>(answer());
            const auto* full = decoded.as<CatalogResponse::Variant2>();
            auto shown = TillModel::catalogOf(*full, "fr");
            benchmark::DoNotOptimize(shown.products.data());
        });
    }
}

void BM_Baseline_DecodeOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto decoded = json::decode<CatalogResponse>(answer());
        benchmark::DoNotOptimize(&decoded);
    }
}

BENCHMARK(BM_CatalogToTillProducts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_DecodeOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv, {{"BM_CatalogToTillProducts", "BM_Baseline_DecodeOnly"}});
}
