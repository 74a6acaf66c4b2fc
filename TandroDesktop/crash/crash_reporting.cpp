/*
 * Turns crashes, messages and breadcrumbs into scrubbed JSON files in a queue folder and posts
 * them from a background thread. start() checks the destination, picks up the crash left by the
 * previous run and starts the thread; without a destination the object stays inert. An event goes
 * through enqueue(), which fills, scrubs and writes it, then sendQueued() wakes the Uploader,
 * which reads the files back and removes those that were taken. A report that is not taken stays
 * on disk for a later pass or run. lock_ guards the breadcrumbs, the Uploader's mutex its flags.
 */
#include "TandroDesktop/crash/crash_reporting.hpp"

#include "TandroDesktop/crash/crash_handler.hpp"
#include "TandroVoice/basics/crash_scrub.hpp"
#include "base/async/clock.hpp"
#include "base/paths/app_paths.hpp"
#include "base/random/uuid.hpp"
#include "base/time/iso8601.hpp"
#include "core/app_info.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

namespace tandro {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t keptBreadcrumbs = 100;
constexpr std::string_view crashFileName = "pending.crash";

// Cuts blanks at both ends: "\t abc " has b = 2 and e = 4, so substr(2, 3) gives "abc". Text of
// blanks alone gives an empty string.
std::string trimSpacesAndTabs(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Written under a name the sending thread does not list, then renamed: the thread never reads a report half
// written (and sends and removes it so).
bool writePrivate(const fs::path& file, const std::string& body) {
    const fs::path part = file.string() + ".part";
    // O_EXCL makes the open fail if the name exists, even as a link, and the mode given here keeps
    // the file private from its first byte.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const char* p = body.data();
    std::size_t left = body.size();
    // write() may take less than asked: of 5000 bytes it may take 4096, and the next round starts
    // at the remaining 904. An error leaves left above zero, which counts as a failure below.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    const bool written = ::close(fd) == 0 && left == 0;
    if (!written || ::rename(part.c_str(), file.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

JSONValue breadcrumbJson(const Breadcrumb& b) {
    JSONObject o;
    o["level"] = b.level;
    o["category"] = b.category;
    o["data"] = b.data;
    if (b.type)
        o["type"] = *b.type;
    if (b.timestamp)
        o["timestamp"] = *b.timestamp;
    if (b.origin)
        o["origin"] = *b.origin;
    if (!b.message.empty())
        o["message"] = b.message;
    return o;
}

} // namespace

JSONValue CrashEvent::json() const {
    JSONObject o;
    o["level"] = level;
    if (user)
        o["user"] = *user;
    if (request)
        o["request"] = *request;
    if (extra)
        o["extra"] = *extra;
    if (serverName)
        o["server_name"] = *serverName;
    if (context)
        o["contexts"] = *context;
    if (breadcrumbs) {
        JSONArray list;
        for (const auto& b : *breadcrumbs)
            list.push_back(breadcrumbJson(b));
        o["breadcrumbs"] = std::move(list);
    }
    if (message) {
        JSONObject m;
        m["formatted"] = *message;
        o["message"] = std::move(m);
    }
    if (!exceptions.empty()) {
        JSONArray list;
        for (const auto& e : exceptions) {
            JSONValue item{JSONObject{}};
            JSONObject& x = *item.ifObject();
            x["type"] = e.type;
            if (e.value)
                x["value"] = *e.value;
            JSONArray frames;
            for (const auto& f : e.frames)
                frames.push_back(f);
            x["frames"] = std::move(frames);
            list.push_back(std::move(item));
        }
        o["exceptions"] = JSONValue(std::move(list));
    }
    if (transaction)
        o["transaction"] = *transaction;
    if (tags) {
        JSONObject t;
        for (const auto& [k, v] : *tags)
            t[k] = v;
        o["tags"] = std::move(t);
    }
    if (timestamp)
        o["timestamp"] = *timestamp;
    return o;
}

// The sending thread: woken by new reports, it posts every queued file and removes those the destination
// took.
struct CrashReporting::Uploader {
    std::mutex m;
    std::condition_variable cv;
    bool wake = false, busy = false, stop = false;
    std::thread thread;

    void run(const CrashReporting* owner) {
        std::unique_lock lock(m);
        for (;;) {
            // The flags are checked under the lock, so a wake set before the wait began is not
            // lost. A stop wins over a wake: files still queued stay on disk for the next start.
            cv.wait(lock, [&] { return wake || stop; });
            if (stop)
                return;
            // wake goes down and busy goes up under one lock, so flush() cannot find both false
            // before the pass has run. A report queued meanwhile raises wake again and gets
            // another pass.
            wake = false;
            busy = true;
            lock.unlock();
            for (const auto& file : owner->queued()) {
                const auto body = readFile(file);
                if (body && owner->options_.send && owner->options_.send(owner->destination_, *body)) {
                    std::error_code ec;
                    fs::remove(file, ec);
                }
            }
            lock.lock();
            busy = false;
            cv.notify_all();
        }
    }
};

std::optional<std::string> CrashReporting::destination(const AppInfo& info) {
    const auto raw = info.text(destinationKey);
    if (!raw)
        return std::nullopt;
    std::string d = trimSpacesAndTabs(*raw);
    if (d.empty() || d.starts_with("$(") || !d.starts_with("https://"))
        return std::nullopt;
    return d;
}

std::string CrashReporting::releaseName(const AppInfo& info) {
    const std::string bundle = info.text(AppInfo::CFBundleIdentifier).value_or("tandro");
    const std::string version = info.text(AppInfo::CFBundleShortVersionString).value_or("");
    std::string sha = info.text(AppInfo::TandroGitSHA).value_or("");
    if (sha.starts_with("$("))
        sha.clear();
    return CrashScrub::release(bundle.empty() ? "tandro" : bundle, version, sha);
}

std::shared_ptr<CrashReporting> CrashReporting::start(const AppInfo& info, Options options) {
    std::shared_ptr<CrashReporting> r(new CrashReporting());
    const auto dest = destination(info);
    if (!dest)
        return r;
    r->destination_ = *dest;
    r->release_ = releaseName(info);
    r->environment_ =
        info.text(AppInfo::TandroIdentity) == std::optional<std::string>("dev") ? "dev" : "production";
    r->options_ = std::move(options);
    // Private as every private folder is: made 0700, closed if open, never made through a link.
    std::error_code ec;
    if (r->options_.folder.is_absolute()) {
        if (privateFolder(r->options_.folder))
            privateFolder(r->options_.folder / "queue");
    } else {
        fs::create_directories(r->options_.folder / "queue", ec);
    }

    // The crash the previous run left behind becomes a report now; then the file is opened afresh for this
    // run's handler.
    const fs::path crashFile = r->options_.folder / crashFileName;
    std::optional<CrashEvent> previous;
    if (auto crash = CrashHandler::read(crashFile))
        previous = CrashHandler::event(*crash, r->options_.home);
    // Without the handler the file is removed, so that the crash just read cannot be reported
    // again at the next start.
    if (r->options_.installHandler)
        CrashHandler::install(crashFile);
    else
        fs::remove(crashFile, ec);

    // enqueue() returns early while reporting_ is false, and sendQueued() does nothing without an
    // uploader, so both are set before the first report goes in.
    r->reporting_ = true;
    r->uploader_ = std::make_shared<Uploader>();
    // The thread gets plain pointers: a shared_ptr to the owner would keep it alive, and its
    // destructor, which ends the thread, would not run. destination_ and options_ are read there
    // without a lock, so they must not change from here on.
    r->uploader_->thread = std::thread([u = r->uploader_.get(), raw = r.get()] { u->run(raw); });
    // Both branches wake the thread, so files left by earlier runs are sent even when there was no
    // crash.
    if (previous)
        r->enqueue(std::move(*previous));
    else
        r->sendQueued();
    return r;
}

CrashReporting::~CrashReporting() {
    if (uploader_) {
        {
            // stop is set under the mutex so that it cannot fall between the thread's check and
            // its sleep. The join waits for a running pass to end, so destruction may take as long
            // as its remaining posts.
            std::lock_guard lock(uploader_->m);
            uploader_->stop = true;
        }
        uploader_->cv.notify_all();
        if (uploader_->thread.joinable())
            uploader_->thread.join();
    }
}

std::optional<Breadcrumb> CrashReporting::scrub(const Breadcrumb& b) {
    std::optional<std::string> url;
    if (auto it = b.data.find("url"); it != b.data.end() && it->second.ifString())
        url = *it->second.ifString();
    // A key counts as a body when the word appears anywhere in it, whatever the case:
    // "requestBody" becomes "requestbody" and matches.
    bool hasBody = false;
    for (const auto& [key, value] : b.data) {
        std::string lower = key;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("body") != std::string::npos)
            hasBody = true;
    }
    const std::optional<std::string> category =
        b.category.empty() ? std::nullopt : std::optional<std::string>(b.category);
    if (CrashScrub::dropBreadcrumb(category, b.type, url, hasBody))
        return std::nullopt;
    // Built up from empty, so what is not named here is dropped: the message is not copied, and
    // data keeps the bare URL and the listed keys. A new field needs a line here to reach a
    // report.
    Breadcrumb out;
    out.level = b.level;
    out.category = b.category;
    out.type = b.type;
    out.timestamp = b.timestamp;
    out.origin = b.origin;
    if (url)
        out.data["url"] = CrashScrub::bareURL(*url);
    for (const char* key : {"method", "status_code", "state", "from", "to", "ms"})
        if (auto it = b.data.find(key); it != b.data.end())
            out.data[key] = it->second;
    return out;
}

CrashEvent CrashReporting::scrub(CrashEvent event) {
    event.user.reset();
    event.request.reset();
    event.extra.reset();
    event.serverName.reset();
    if (event.context) {
        JSONObject kept;
        for (const char* key : {"os", "device", "app", "runtime", "culture", "trace"})
            if (auto it = event.context->find(key); it != event.context->end())
                kept[key] = it->second;
        event.context = std::move(kept);
    }
    if (event.breadcrumbs) {
        std::vector<Breadcrumb> kept;
        for (const auto& b : *event.breadcrumbs)
            if (auto s = scrub(b))
                kept.push_back(std::move(*s));
        event.breadcrumbs = std::move(kept);
    }
    if (event.message)
        event.message = CrashScrub::scrubText(*event.message);
    for (auto& e : event.exceptions) {
        if (e.value)
            e.value = CrashScrub::scrubText(*e.value);
        // Our own frames carry module paths: scrubbed as paths.
        for (auto& f : e.frames)
            f = CrashScrub::scrubPath(f);
    }
    if (event.transaction)
        event.transaction = CrashScrub::scrubName(*event.transaction);
    event.tags = CrashScrub::scrubTags(event.tags);
    return event;
}

void CrashReporting::finish(CrashEvent& event) const {
    // What we fill ourselves: the release, the environment and the system, never a host or user name.
    if (!event.tags)
        event.tags.emplace();
    (*event.tags)["release"] = release_;
    (*event.tags)["environment"] = environment_;
    (*event.tags)["os.name"] = options_.osName;
    // Other sections of the context stay; os is replaced whole. A timestamp the event brought
    // along is kept, since it may tell of an earlier run.
    JSONObject context = event.context.value_or(JSONObject{});
    JSONObject os;
    os["name"] = options_.osName;
    os["version"] = options_.osRelease;
    context["os"] = std::move(os);
    event.context = std::move(context);
    if (!event.timestamp)
        event.timestamp = iso8601::format(rt::clock().wall());
}

// finish() comes before scrub(), so the tags and context it fills are cleaned as well. Breadcrumbs
// are copied, not taken, and so go with later events too; an event that brings its own keeps
// those.
void CrashReporting::enqueue(CrashEvent event) {
    if (!reporting_)
        return;
    finish(event);
    {
        std::lock_guard lock(lock_);
        if (!breadcrumbs_.empty() && !event.breadcrumbs)
            event.breadcrumbs = breadcrumbs_;
    }
    const CrashEvent clean = scrub(std::move(event));
    // The time leads the name so that queued() can order by name, and the UUID keeps two reports
    // of the same moment apart.
    const std::string name = iso8601::format(rt::clock().wall()) + "-" + makeUuid() + ".json";
    writePrivate(options_.folder / "queue" / name, clean.json().dump());
    sendQueued();
}

void CrashReporting::sendQueued() {
    if (!uploader_)
        return;
    {
        std::lock_guard lock(uploader_->m);
        uploader_->wake = true;
    }
    uploader_->cv.notify_all();
}

void CrashReporting::addBreadcrumb(const Breadcrumb& breadcrumb) {
    if (!reporting_)
        return;
    // Scrubbed before it is stored, so raw values do not wait in memory. With 100 kept, the 101st
    // pushes out the oldest at the front.
    auto clean = scrub(breadcrumb);
    if (!clean)
        return;
    std::lock_guard lock(lock_);
    breadcrumbs_.push_back(std::move(*clean));
    if (breadcrumbs_.size() > keptBreadcrumbs)
        breadcrumbs_.erase(breadcrumbs_.begin());
}

void CrashReporting::captureMessage(const std::string& message, const std::string& level) {
    CrashEvent event;
    event.level = level;
    event.message = message;
    enqueue(std::move(event));
}

// Done means a pass has ended with no new wake, not that the queue is empty: files that were
// refused are still there. The time running out is not reported.
void CrashReporting::flush(std::chrono::milliseconds limit) {
    if (!uploader_)
        return;
    std::unique_lock lock(uploader_->m);
    uploader_->cv.wait_for(lock, limit, [&] { return !uploader_->wake && !uploader_->busy; });
}

std::vector<fs::path> CrashReporting::queued() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.folder / "queue", ec))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace tandro
