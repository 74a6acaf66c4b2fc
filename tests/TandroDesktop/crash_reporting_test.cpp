/*
 * Checks the crash reporting chain from a fatal signal or a captured message, through scrubbing
 * and a queue on disk, to a destination that the tests play themselves. Reports are posted to a
 * callback that records them in a shared, mutex-guarded record and answers whether the destination
 * took them. Refusing keeps a report in the queue, where its file can be read back and compared;
 * accepting empties the queue. The signal test forks a child that really crashes, then starts
 * reporting on the same folder in the parent. The remaining tests feed fixed values to the
 * scrubbing, naming and parsing functions and compare the results.
 */
#include "TandroDesktop/crash/crash_handler.hpp"
#include "TandroDesktop/crash/crash_reporting.hpp"
#include "core/app_info.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

using namespace tandro;
namespace fs = std::filesystem;

// The fault under test: a store through a null pointer the compiler cannot see. UBSan would stop it before it
// faults, so it is left unchecked here: the child must die of the signal itself.
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void storeThroughNull() {
    // The pointer itself is volatile as well as what it points to, so its value must be loaded at
    // run time and the store cannot be folded away as undefined behaviour.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Gives each test an empty folder of its own: the name keeps tests of one process apart, the
// process id keeps parallel runs apart. Removing first matters because process ids are reused, and
// a report or crash file left by an earlier run would be picked up as pending.
fs::path freshFolder(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("tandro-crash-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A file that cannot be opened reads as an empty string, so a caller sees a failed comparison
// rather than an error.
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

AppInfo infoWith(std::string destination) {
    return AppInfo{{"TandroCrashReports", std::move(destination)},
                   {"CFBundleIdentifier", "app.tandro.desktop"},
                   {"CFBundleShortVersionString", "1.4"},
                   {"TandroIdentity", "dev"}};
}

// Records what the uploader posts, and what the destination took.
struct Sent {
    // Guards the lists below, which the posting callback fills while a test may be reading them.
    std::mutex m;
    // Every attempt, refused ones included, so one report can stand here several times.
    std::vector<std::string> bodies;
    std::vector<std::string> taken;
    // The destination's answer: false makes each post fail, which leaves the report queued.
    bool accept = true;
};

// The callback holds its own reference to the record, so a post that runs late still has somewhere
// to write. The fields are filled by position and must follow the order in which Options declares
// them.
CrashReporting::Options options(const fs::path& folder, std::shared_ptr<Sent> sent) {
    return CrashReporting::Options{folder,
                                   "/home/ann",
                                   "Linux",
                                   "6.1.0",
                                   [sent](const std::string&, const std::string& body) {
                                       std::lock_guard lock(sent->m);
                                       sent->bodies.push_back(body);
                                       if (sent->accept)
                                           sent->taken.push_back(body);
                                       return sent->accept;
                                   },
                                   false};
}

TEST(CrashReporting, OnlyAnHttpsDestinationTurnsReportingOn) {
    struct Case {
        std::string value;
        std::optional<std::string> destination;
    };
    // Spaces and tabs around the value are trimmed, but a leading newline is not and makes it
    // invalid. A build placeholder that was never substituted counts as no destination.
    const Case cases[] = {{" \thttps://reports.example/1\t ", "https://reports.example/1"},
                          {"http://reports.example/1", std::nullopt},
                          {"$(CRASH_DESTINATION)", std::nullopt},
                          {"", std::nullopt},
                          {"\nhttps://reports.example/1", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(CrashReporting::destination(infoWith(c.value)), c.destination) << c.value;
    // A value of another type than string turns reporting off too.
    EXPECT_EQ(CrashReporting::destination(AppInfo{{"TandroCrashReports", true}}), std::nullopt);

    auto sent = std::make_shared<Sent>();
    // Even when off, start returns an object that can be called; capturing a message on it posts
    // nothing.
    const auto off =
        CrashReporting::start(infoWith("http://reports.example"), options(freshFolder("off"), sent));
    EXPECT_FALSE(off->reporting());
    off->captureMessage("nothing", "fatal");
    EXPECT_TRUE(sent->bodies.empty());
}

TEST(CrashReporting, ReleaseAndEnvironment) {
    EXPECT_EQ(CrashReporting::releaseName(AppInfo{{"CFBundleIdentifier", "app.t"}}), "app.t@0+dev");
    // Without an identifier the name falls back to "tandro", without a version to 0, and a
    // 40-character hash is cut to its first 12.
    EXPECT_EQ(CrashReporting::releaseName(AppInfo{{"TandroGitSHA", std::string(40, 'a')}}),
              "tandro@0+aaaaaaaaaaaa");
    EXPECT_EQ(CrashReporting::releaseName(AppInfo{{"TandroGitSHA", "$(GIT_SHA)"}}), "tandro@0+dev");
    auto sent = std::make_shared<Sent>();
    auto dev = CrashReporting::start(infoWith("https://r.example"), options(freshFolder("dev"), sent));
    EXPECT_EQ(dev->environment(), "dev");
    AppInfo other = infoWith("https://r.example");
    // The identity is compared with its case: "Dev" is not "dev", so it yields production.
    other.set("TandroIdentity", "Dev");
    EXPECT_EQ(CrashReporting::start(other, options(freshFolder("prod"), sent))->environment(), "production");
}

TEST(CrashReporting, BreadcrumbScrub) {
    Breadcrumb b;
    b.category = "http";
    b.message = "GET for ann@x.io";
    // The last path segment is 24 letters long and is replaced as a token, while the short
    // segments before it stay.
    b.data = {{"url", "https://api.example/v1/orders/abcdefghijklmnopqrstuvwx"},
              {"method", "GET"},
              {"status_code", 200},
              {"token", "secret"}};
    const auto kept = CrashReporting::scrub(b);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->message, "");
    EXPECT_EQ(kept->data, (JSONObject{{"url", "https://api.example/v1/orders/[token]"},
                                      {"method", "GET"},
                                      {"status_code", 200}}));

    Breadcrumb withBody = b;
    // A key like this one costs the whole breadcrumb, whereas the "token" key above loses just its
    // own entry.
    withBody.data["RequestBODY"] = "x";
    EXPECT_FALSE(CrashReporting::scrub(withBody));
    Breadcrumb console;
    console.category = "console";
    EXPECT_FALSE(CrashReporting::scrub(console));
    Breadcrumb other;
    other.category = "ui";
    // A url that is not a string is dropped, yet the breadcrumb itself survives with empty data.
    other.data = {{"url", 3}};
    ASSERT_TRUE(CrashReporting::scrub(other));
    EXPECT_TRUE(CrashReporting::scrub(other)->data.empty());
}

TEST(CrashReporting, EventScrub) {
    CrashEvent e;
    e.user = JSONObject{{"email", "ann@x.io"}};
    e.request = JSONObject{{"headers", JSONObject{{"Authorization", "Bearer t"}}}};
    e.extra = JSONObject{{"voice", "hello"}};
    e.serverName = "anns-laptop";
    e.context = JSONObject{{"os", "Linux"}, {"device", "PC"}, {"session", "s"}};
    e.message = "failed for ann@x.io";
    e.exceptions = {
        {"SIGSEGV", "at /home/ann/x " + std::string(36, 'f'), {"~/abcdefghijklmnopqrstuvwxyz/tandro+0x10"}}};
    e.transaction = "GET /orders/abcdefghijklmnopqrstuvwxyz123456";
    e.tags = std::map<std::string, std::string>{{"release", "r"}, {"user", "ann"}};
    Breadcrumb log;
    log.category = "log";
    Breadcrumb hang;
    hang.category = "app.hang";
    hang.data = {{"ms", 2500}};
    e.breadcrumbs = std::vector<Breadcrumb>{log, hang};

    // Scrubbing works by field: some are emptied whole, context and tags keep known keys, and
    // texts have addresses and long runs replaced in place. The home path in the exception's value
    // stays as it is here; shortening it to "~" is seen in CrashHandler::event, which is given the
    // home folder.
    const CrashEvent clean = CrashReporting::scrub(e);
    EXPECT_FALSE(clean.user || clean.request || clean.extra || clean.serverName);
    EXPECT_EQ(clean.context, (JSONObject{{"os", "Linux"}, {"device", "PC"}}));
    EXPECT_EQ(clean.message, "failed for [email]");
    EXPECT_EQ(clean.exceptions[0].value, "at /home/ann/x [token]");
    // The offset after the file name must survive the replacement, or the frame could no longer be
    // resolved.
    EXPECT_EQ(clean.exceptions[0].frames[0], "~/[token]/tandro+0x10");
    EXPECT_EQ(clean.transaction, "GET /orders/[token]");
    EXPECT_EQ(clean.tags, (std::map<std::string, std::string>{{"release", "r"}}));
    ASSERT_TRUE(clean.breadcrumbs);
    ASSERT_EQ(clean.breadcrumbs->size(), 1u);
    EXPECT_EQ(clean.breadcrumbs->front().data, (JSONObject{{"ms", 2500}}));
}

TEST(CrashReporting, MessagesAreQueuedPrivatelyAndSent) {
    const fs::path folder = freshFolder("queue");
    auto sent = std::make_shared<Sent>();
    sent->accept = false; // the destination is away: the report stays queued
    std::string report;
    {
        auto r = CrashReporting::start(infoWith("https://r.example"), options(folder, sent));
        Breadcrumb b;
        b.level = "warning";
        b.category = "app.hang";
        b.data = {{"ms", 2400}};
        // Added before the message is captured, so that the report carries it.
        r->addBreadcrumb(b);
        r->captureMessage("Main thread stuck; restart offered", "fatal");
        r->flush(std::chrono::seconds(5));
        const auto queued = r->queued();
        ASSERT_EQ(queued.size(), 1u);
        // The folders were made open (as the test's umask makes them) and are closed as every private one is.
        for (const auto& private_ : {folder, folder / "queue"}) {
            // lstat looks at the entry itself, so a symbolic link standing in for the folder would
            // not pass with its target's mode.
            struct stat made {};
            ASSERT_EQ(::lstat(private_.c_str(), &made), 0);
            EXPECT_EQ(made.st_mode & 0777, 0700u) << private_;
        }
        struct stat st {};
        ASSERT_EQ(::stat(queued[0].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        report = readAll(queued[0]);
        const JSONValue parsed = JSONValue::parse(report);
        const JSONObject& o = *parsed.ifObject();
        EXPECT_EQ(o.at("level"), JSONValue("fatal"));
        EXPECT_EQ(o.at("message"),
                  JSONValue(JSONObject{{"formatted", "Main thread stuck; restart offered"}}));
        EXPECT_EQ(o.at("tags").ifObject()->at("release"), JSONValue("app.tandro.desktop@1.4+dev"));
        EXPECT_EQ(o.at("breadcrumbs").ifArray()->size(), 1u);
        EXPECT_FALSE(o.contains("server_name"));
    }
    {
        // Tried while away (once or more, as the sending thread woke), always whole.
        std::lock_guard lock(sent->m);
        EXPECT_FALSE(sent->bodies.empty());
        // Each attempt must post the queued file byte for byte, so a retry never sends a partial
        // or rebuilt report.
        for (const auto& body : sent->bodies)
            EXPECT_EQ(body, report);
    }
    // The next start sends what is queued; a taken report leaves the queue.
    sent->accept = true;
    // Same folder, new reporter: nothing is captured here, so whatever arrives must come from the
    // files on disk.
    auto again = CrashReporting::start(infoWith("https://r.example"), options(folder, sent));
    again->flush(std::chrono::seconds(5));
    EXPECT_TRUE(again->queued().empty());
    std::lock_guard lock(sent->m);
    // Comparing the whole list also catches a report that was sent twice after being taken.
    EXPECT_EQ(sent->taken, std::vector<std::string>{report});
}

// A real fatal signal in a child process writes the crash file; the next start reads it back as a report.
TEST(CrashReporting, ACrashFileFromARealSignalIsReportedAtTheNextStart) {
    const fs::path folder = freshFolder("signal");
    const fs::path file = folder / "pending.crash";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit so that it never runs the parent's test teardown or exit
    // handlers. Its codes tell the failures apart: 3 when the handler could not be installed, 4
    // when the store did not fault.
    if (child == 0) {
        if (!CrashHandler::install(file))
            ::_exit(3);
        storeThroughNull();
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Holds only if the handler lets the signal kill the process once the file is written; a
    // handler that exited by itself would fail here.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Reading leaves the file in place, which the start further down relies on to find the same
    // crash.
    const auto crash = CrashHandler::read(file);
    ASSERT_TRUE(crash);
    EXPECT_EQ(crash->signal, SIGSEGV);
    EXPECT_FALSE(crash->frames.empty());
    EXPECT_FALSE(crash->maps.empty());

    auto sent = std::make_shared<Sent>();
    sent->accept = false;
    auto opts = options(folder, sent);
    // The test program's path must lie under this folder for its frames to be shortened to "~/",
    // which the checks below look for.
    opts.home = fs::path(TANDRO_BINARY_DIR).parent_path().string(); // the build's own folder stands for $HOME
    auto r = CrashReporting::start(infoWith("https://r.example"), opts);
    r->flush(std::chrono::seconds(5));
    const auto queued = r->queued();
    ASSERT_EQ(queued.size(), 1u);
    const std::string report = readAll(queued[0]);
    EXPECT_NE(report.find("\"SIGSEGV\""), std::string::npos) << report;
    EXPECT_NE(report.find("~/"), std::string::npos) << report;
    EXPECT_EQ(report.find(opts.home + "/"), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(file)); // read once
}

TEST(CrashHandler, ParsesOnlyItsOwnFiles) {
    EXPECT_FALSE(CrashHandler::parse(""));
    EXPECT_FALSE(CrashHandler::parse("tandro-crash 1\n"));
    EXPECT_FALSE(CrashHandler::parse("something else\nsignal 11\n"));
    // The frame "zz" is not a hexadecimal address and is skipped without rejecting the file. Of
    // the two mappings just the executable one (r-xp) is kept, as code addresses fall there.
    const auto crash = CrashHandler::parse("tandro-crash 1\nsignal 6\nframe 0x1010\nframe zz\nmaps\n"
                                           "00001000-00002000 r-xp 00000000 08:01 1 /home/ann/bin/tandro\n"
                                           "00003000-00004000 rw-p 00000000 08:01 1 /home/ann/bin/tandro\n");
    ASSERT_TRUE(crash);
    EXPECT_EQ(crash->frames, (std::vector<std::uintptr_t>{0x1010}));
    ASSERT_EQ(crash->maps.size(), 1u);
    const CrashEvent e = CrashHandler::event(*crash, "/home/ann");
    EXPECT_EQ(e.exceptions[0].type, "SIGABRT");
    // 0x1010 lies in the mapping from 0x1000 to 0x2000 at file offset 0, so it becomes 0x1010 -
    // 0x1000 = 0x10 within the program, with the home folder written as "~".
    EXPECT_EQ(e.exceptions[0].frames, (std::vector<std::string>{"~/bin/tandro+0x10"}));
}

} // namespace
