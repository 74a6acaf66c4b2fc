// links: tandro_TandroDesktopApp tandro_platform tandro_base
#include <benchmark/benchmark.h>

#include "TandroDesktopApp/palette/palette_model.hpp"
#include "bench/support/goal_clock.hpp"
#include "bench/support/ratios.hpp"
#include "platform/filesearch/home_file_search.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// The palette's two hot paths. The home-folder search walks a generated home of 20,000 files (200 folders of
// 100, a tenth of them text files with a few lines, the rest PDFs, pictures and other files) for two words;
// its goal is 500 ms, and its baseline, measured in the same run, is a bare walk of the same tree that reads
// nothing. Building the groups of a full search (5 people, 5 conversations, 5 bookings, 5 invoices, 8 files,
// every page and action) has a goal of 1 ms. "goal" below 1 meets the goal.

namespace {

using namespace tandro;
namespace fs = std::filesystem;

// Generates the tree on the first call and returns the same path afterwards. The process id in the
// name keeps runs side by side apart, and the removal clears anything left under that name.
const fs::path& home() {
    static const fs::path made = [] {
        const fs::path root = fs::temp_directory_path() / ("palette-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // The kind is picked by n % 10, so each folder holds ten files of every entry, and twenty
        // PDFs because .pdf is listed twice.
        const char* kinds[] = {".txt", ".pdf", ".png", ".odt",  ".bin",
                               ".pdf", ".jpg", ".csv", ".xlsx", ".dat"};
        for (int folder = 0; folder < 200; ++folder) {
            const fs::path dir = root / ("Documents/folder " + std::to_string(folder));
            fs::create_directories(dir);
            for (int file = 0; file < 100; ++file) {
                const int n = folder * 100 + file;
                const std::string kind = kinds[n % 10];
                // Opening the stream is enough to create the file. Only .txt files get content,
                // twenty lines each; the others, .csv included, stay empty.
                std::ofstream out(dir / ("file " + std::to_string(n) + kind));
                if (kind == ".txt")
                    for (int line = 0; line < 20; ++line)
                        out << "Line " << line << " of a note about the bakery's orders, week " << n % 52
                            << "\n";
            }
        }
        // The one file whose name has both words the benchmark looks for. "file 2026.jpg" has the
        // number alone, and the generated notes never say "report".
        std::ofstream(root / "Documents/quarterly report 2026.txt") << "sales report";
        // atexit takes a plain function, so the lambda can't capture root and builds the path
        // again. The two expressions have to stay the same, or the tree is left behind.
        std::atexit([] {
            fs::remove_all(fs::temp_directory_path() / ("palette-bench-" + std::to_string(::getpid())));
        });
        return root;
    }();
    return made;
}

void BM_HomeSearch(benchmark::State& state) {
    // Called ahead of the loop so that creating the files isn't part of the first iteration; the
    // baseline does the same.
    const fs::path& root = home();
    const auto words = platform::HomeFileSearch::words("report 2026");
    bench::GoalClock clock(state, 500);
    for (auto _ : state) {
        // A new Progress for each walk, so that no state carries over from the one before.
        platform::HomeFileSearch::Progress progress;
        clock.time(
            [&] { benchmark::DoNotOptimize(platform::HomeFileSearch::walk(root, words, 8, progress)); });
    }
}
BENCHMARK(BM_HomeSearch)->Unit(benchmark::kMillisecond);

void BM_Baseline_BareWalk(benchmark::State& state) {
    const fs::path& root = home();
    for (auto _ : state) {
        std::size_t n = 0;
        // The iterator yields folders as well as files, so n ends at 20,202: 20,001 files, the 200
        // numbered folders and Documents.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            benchmark::DoNotOptimize(entry.path());
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Baseline_BareWalk)->Unit(benchmark::kMillisecond);

// The braces after each item value-initialise it, so fields not set here hold no leftover values.
// The people, conversations, bookings and invoices are all named "Ann", which contains the "an"
// that BM_BuildFullGroups passes to build.
PaletteModel::Found fullFound() {
    PaletteModel::Found found;
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        CustomersResponse::Item c{};
        c.id = "c-" + n;
        c.name = "Ann " + n;
        c.email = std::string("ann" + n + "@example.com");
        c.overdueInvoices = i;
        found.people.push_back(c);
        InboxListResponse::Item t{};
        t.key = "k-" + n;
        t.threadId = "t-" + n;
        t.name = "Ann " + n;
        t.preview = "See you tomorrow";
        t.needsReply = true;
        found.conversations.push_back(t);
        BookingsResponse::Item b{};
        b.id = "b-" + n;
        b.name = "Ann " + n;
        b.startsAt = "2026-12-20T15:00:00Z";
        b.type.name = "Haircut";
        b.host.name = "Sam";
        found.bookings.push_back(b);
        InvoicesResponse::Invoice inv{};
        inv.id = "i-" + n;
        inv.number = std::string("INV-" + n);
        inv.customerName = std::string("Ann " + n);
        inv.currency = "CAD";
        inv.total = 12345;
        inv.balance = 100;
        inv.statusLabel.label = "Sent";
        found.invoices.push_back(inv);
    }
    // The time is a fixed distance from WallTime's zero and not the current time, so the input is
    // the same in every run.
    for (int i = 0; i < 8; ++i)
        found.files.push_back(platform::FoundFile{"/home/ann/ann " + std::to_string(i) + ".pdf", "ann.pdf",
                                                  "PDF document", WallTime{} + std::chrono::hours(500000),
                                                  false, "~", std::nullopt});
    found.bookingsTimeZone = "America/Toronto";
    return found;
}

void BM_BuildFullGroups(benchmark::State& state) {
    const auto found = fullFound();
    const PaletteModel::Context context{
        {AppSection::home, AppSection::inbox, AppSection::sales, AppSection::customers, AppSection::bookings},
        {{"b-1", "Bakery", "owner"}, {"b-2", "Cafe", "member"}},
        "b-1",
        true};
    bench::GoalClock clock(state, 1);
    // The found items and the context are made once, outside the clock. The result is a temporary,
    // so destroying it is timed along with building it.
    for (auto _ : state)
        clock.time(
            [&] { benchmark::DoNotOptimize(PaletteModel::build("an", PaletteScope::all, found, context)); });
}
BENCHMARK(BM_BuildFullGroups)->Unit(benchmark::kMicrosecond);

} // namespace

// The names are matched as text, so renaming either benchmark function means changing it here too.
// BM_BuildFullGroups has no baseline and so no pair.
int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv, {{"BM_HomeSearch", "BM_Baseline_BareWalk"}});
}
