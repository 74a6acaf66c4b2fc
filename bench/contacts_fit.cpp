// links: tandro_TandroApp tandro_api tandro_platform_contacts tandro_platform tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/customers/contacts_import_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/test_world.hpp"
#include "platform/contacts/fake_contacts.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The import picker's work of one build over 5,000 contacts against 2,000
// loaded customers: `addable` and every row's `fit`. The goal is one 60 Hz
// frame (16 ms); "goal" below 1 meets it.

namespace {

using namespace tandro;

// Finishes without waiting whatever number it is given, so the client built below never sleeps for
// real time.
rt::Task<void> noPause(double) {
    co_return;
}

// Both models are shared: the importer is built over this same customers model, so its rows are
// checked against the list filled here.
struct Picker {
    std::shared_ptr<CustomersModel> customers;
    std::shared_ptr<ContactsImportModel> importer;
};

Picker fiveThousandContacts() {
    auto client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"t", "s", "2030-01-01T00:00:00Z", "u", "A", "a@b.c", false}, "d"),
        std::make_shared<FakeHttpTransport>(), [](double s) { return noPause(s); },
        [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });
    auto customers =
        std::make_shared<CustomersModel>(client, "org-1", "CAD", std::make_shared<demo::Ledger>());
    std::vector<CustomersModel::Item> loaded;
    for (int i = 0; i < 2'000; ++i)
        loaded.push_back(CustomersModel::Item{"c" + std::to_string(i), "Customer " + std::to_string(i),
                                              "Person" + std::to_string(i * 2) + "@Example.com",
                                              "(416) 555-" + std::to_string(1000 + i), std::nullopt, 0, 0});
    customers->customers = std::move(loaded);
    auto importer =
        std::make_shared<ContactsImportModel>(std::make_shared<platform::FakeContacts>(), customers, client);
    std::vector<PickedContact> contacts;
    std::set<std::string> picked;
    // The phone numbers run from 1000 to 5999 in their last four digits. They can share the last
    // seven digits with a customer's number, but the area code always differs (647 against 416).
    for (int i = 0; i < 5'000; ++i) {
        contacts.push_back(PickedContact{"k" + std::to_string(i),
                                         "Person " + std::to_string(i),
                                         std::nullopt,
                                         {" person" + std::to_string(i) + "@example.com "},
                                         {"+1 647 555 " + std::to_string(1000 + i % 9000)},
                                         false});
        // Every third contact is picked, 1,667 in all, and 667 of those (multiples of 6 below
        // 4,000) have a customer's address, so the selection holds both sorts.
        if (i % 3 == 0)
            picked.insert("k" + std::to_string(i));
    }
    importer->contacts = std::move(contacts);
    importer->selected = std::move(picked);
    return {customers, importer};
}

// The world is declared before the models, so it is destroyed after them. Building the data stays
// outside the measured time.
void BM_PickerFits(benchmark::State& state) {
    rt::test::World world;
    auto picker = fiveThousandContacts();
    double totalMs = 0;
    std::int64_t builds = 0;
    std::size_t ok = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ok = picker.importer->addable().size();
        // Adding each row's result to the count makes the final value depend on every call, so
        // none can be dropped as unused. The sum has no meaning of its own.
        for (const auto& c : picker.importer->shown())
            ok += picker.importer->fit(c) == ContactsImportModel::Fit::ok;
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++builds;
        benchmark::DoNotOptimize(ok);
    }
    // At least 1 is used as the divisor, so a run without iterations gives 0 and not a division by
    // zero.
    const double perBuild = totalMs / static_cast<double>(std::max<std::int64_t>(builds, 1));
    state.counters["ms"] = perBuild;
    state.counters["goal"] = perBuild / 16.0;
}

} // namespace

BENCHMARK(BM_PickerFits)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
