/*
 * Turns a typed query into words and walks the home folder for documents that match them, off the
 * caller's thread. The walk puts each match into a shared, locked list that stays sorted and cut
 * to the limit. The caller waits for the walk to end or for the timeout, and in the latter case
 * takes a copy of that list as it stands. Leaving the search in either way sets the stop flag,
 * which the walk checks at each entry.
 */
#include "platform/filesearch/home_file_search.hpp"

#include "base/async/blocking.hpp"
#include "base/async/serial_queue.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "platform/mime/mime_types.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tandro::platform {

namespace fs = std::filesystem;

namespace {

// Dropped from inside words without splitting them: re"port becomes report.
constexpr std::string_view removed = "*?\"\\";

// The six kinds of document the search offers, by MIME type.
std::optional<std::string> kindOf(const std::string& mime) {
    struct Kind {
        std::string_view type;
        std::string_view name;
    };
    static constexpr std::array kinds{
        Kind{"application/pdf", "PDF document"},
        Kind{"application/rtf", "Document"},
        Kind{"application/msword", "Document"},
        Kind{"application/vnd.oasis.opendocument.text", "Document"},
        Kind{"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "Document"},
        Kind{"application/vnd.ms-excel", "Spreadsheet"},
        Kind{"application/vnd.oasis.opendocument.spreadsheet", "Spreadsheet"},
        Kind{"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "Spreadsheet"},
        Kind{"application/vnd.ms-powerpoint", "Presentation"},
        Kind{"application/vnd.oasis.opendocument.presentation", "Presentation"},
        Kind{"application/vnd.openxmlformats-officedocument.presentationml.presentation", "Presentation"},
    };
    // Whole families match by prefix; the types in the table must match exactly.
    if (mime.starts_with("image/"))
        return "Image";
    if (mime.starts_with("text/"))
        return "Text";
    for (const auto& k : kinds)
        if (mime == k.type)
            return std::string(k.name);
    return std::nullopt;
}

// Hidden files and folders, application bundles, the Library folder.
bool leftOut(const std::string& path, const std::string& library) {
    return path.starts_with(library) || path.find(".app/") != std::string::npos ||
           path.find("/.") != std::string::npos;
}

std::optional<std::string> readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Reads at most the limit, then shrinks to the bytes that arrived, so a file that got shorter
    // leaves no padding behind.
    std::string content(HomeFileSearch::contentLimit, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    return content;
}

// A character the platform counts as white space, new lines included.
bool whitespace(const std::string& character) {
    // A carriage return and line feed form one cluster of two UTF-16 units, which the single-unit
    // test below would turn down.
    if (character == "\r\n")
        return true;
    const std::u16string units = text::toUtf16(character);
    // Every white-space character is in the basic plane, alone in its cluster.
    return units.size() == 1 && text::isWhitespaceOrNewline(units[0]);
}

// Orders by descending time. An empty optional compares less than any time, so files without a
// date come last.
bool newer(const FoundFile& a, const FoundFile& b) {
    return a.modified > b.modified;
}

// A time that cannot be read leaves the file in the results, only without a date.
std::optional<WallTime> contentChange(const fs::directory_entry& entry) {
    std::error_code ec;
    const auto written = entry.last_write_time(ec);
    if (ec)
        return std::nullopt;
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(fs::file_time_type::clock::to_sys(written));
}

} // namespace

// Copies under the lock, because the walk may still be adding matches on its queue after a
// timeout.
std::vector<FoundFile> HomeFileSearch::Progress::snapshot() const {
    std::lock_guard lock(mutex_);
    return newest_;
}

// Keeps the list sorted at every moment, so a snapshot needs no further work. Files of equal time
// stay in the order found. With a limit of 8 and eight files held, one older than all of them
// lands at index 8 and is dropped; a newer one goes in and the ninth is cut off.
void HomeFileSearch::Progress::offer(FoundFile file, std::size_t limit) {
    std::lock_guard lock(mutex_);
    const auto at = std::upper_bound(newest_.begin(), newest_.end(), file, newer);
    if (static_cast<std::size_t>(at - newest_.begin()) >= limit)
        return;
    newest_.insert(at, std::move(file));
    if (newest_.size() > limit)
        newest_.resize(limit);
}

HomeFileSearch::HomeFileSearch(fs::path home, std::shared_ptr<rt::SerialQueue> queue, int limit,
                               double timeout)
    : home_(std::move(home)), queue_(std::move(queue)), limit_(limit), timeout_(timeout) {}

rt::Task<std::vector<FoundFile>> HomeFileSearch::files(std::string query) {
    const auto searched = words(query);
    // The limit must be positive before the cast to std::size_t below, where -1 would become a
    // huge number.
    if (searched.empty() || limit_ <= 0 || home_.empty())
        co_return std::vector<FoundFile>{};
    // Shared with the walk, which can outlast this coroutine after a timeout.
    auto progress = std::make_shared<Progress>();
    // A search given up (the palette typed on) stops its walk, so the next one need not wait for it.
    struct StopOnExit {
        std::shared_ptr<Progress> progress;
        // Runs on each way out, also when the coroutine is destroyed while it waits.
        ~StopOnExit() { progress->stop = true; }
    } stopOnExit{progress};
    // The lambda holds copies and calls a static function, so it needs nothing of this object once
    // it is queued.
    auto walking =
        queue_->run(rt::secs(timeout_), [home = home_, searched, limit = static_cast<std::size_t>(limit_),
                                         progress] { return walk(home, searched, limit, *progress); });
    auto found = co_await std::move(walking);
    if (found)
        co_return std::move(*found);
    // The walk gave no result of its own, so the matches offered up to now are the answer.
    co_return progress->snapshot();
}

// Builds words cluster by cluster: the query my "tax" report a gives my, tax and report, as the
// single letter is too short.
std::vector<std::string> HomeFileSearch::words(std::string_view query) {
    std::vector<std::string> out;
    std::string piece;
    auto finish = [&] {
        // Length is counted in clusters, not bytes, so a lone accented letter is still too short.
        // The piece is cleared whether or not it was kept.
        if (!piece.empty() && text::graphemeCount(piece) >= 2 && out.size() < 5)
            out.push_back(piece);
        piece.clear();
    };
    for (const std::string& character : text::graphemes(query)) {
        if (whitespace(character)) {
            finish();
            continue;
        }
        if (character.size() == 1 && removed.find(character[0]) != std::string_view::npos)
            continue;
        piece += character;
    }
    // The last word has no white space after it to end it.
    finish();
    return out;
}

std::string HomeFileSearch::folder(const fs::path& file, const fs::path& home) {
    const std::string parent = file.parent_path().string();
    const std::string base = home.string();
    // An empty home would be a prefix of every path, so it is ruled out first.
    if (!base.empty() && parent.starts_with(base))
        return "~" + parent.substr(base.size());
    return parent;
}

std::vector<FoundFile> HomeFileSearch::walk(const fs::path& home, const std::vector<std::string>& words,
                                            std::size_t limit, Progress& progress) {
    rt::assertBlockingAllowed("the home folder walk");
    // Words, names and contents are folded alike, so a plain substring search is enough later.
    std::vector<std::string> folded;
    folded.reserve(words.size());
    for (const auto& w : words)
        folded.push_back(text::foldedIgnoringCaseAndDiacritics(w));
    const std::string library = (home / "Library").string();

    std::error_code ec;
    fs::recursive_directory_iterator it(home, fs::directory_options::skip_permission_denied, ec);
    const fs::recursive_directory_iterator end;
    std::size_t seen = 0;
    // An error from opening the folder or from a step ends the loop, and the matches so far are
    // still returned. Relaxed order suffices for the flag, since the matches themselves are
    // guarded by the mutex.
    for (; !ec && it != end && !progress.stop.load(std::memory_order_relaxed); it.increment(ec)) {
        // Counts folders and skipped entries too, so the bound is on work done, not on matches.
        if (++seen > entryLimit)
            break;
        const fs::directory_entry& entry = *it;
        const std::string path = entry.path().string();
        std::error_code kindError;
        // Looks at the link itself; the plain status would describe its target and hide that it is
        // a link.
        const auto status = entry.symlink_status(kindError);
        if (kindError || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status)) {
            // The added slash lets a folder such as Foo.app match the ".app/" test, so its
            // contents are never visited.
            if (leftOut(path + "/", library))
                it.disable_recursion_pending();
            continue;
        }
        if (!fs::is_regular_file(status) || leftOut(path, library))
            continue;
        const auto extension = entry.path().extension().string();
        // The extension includes its dot: README gives an empty one and "notes." gives just the
        // dot, neither of which names a type.
        if (extension.size() < 2)
            continue;
        const auto mime = mimeTypeForExtension(std::string_view(extension).substr(1));
        if (!mime)
            continue;
        const auto kind = kindOf(*mime);
        if (!kind)
            continue;
        const std::string name = entry.path().filename().string();
        const std::string foldedName = text::foldedIgnoringCaseAndDiacritics(name);
        // Words the name lacks, which the content must then supply. For "tax 2023" and a file "Tax
        // notes.txt", only 2023 is looked for inside. The pointers stay valid because the folded
        // list no longer changes.
        std::vector<const std::string*> rest;
        for (const auto& w : folded)
            if (foldedName.find(w) == std::string::npos)
                rest.push_back(&w);
        if (!rest.empty()) {
            std::error_code sizeError;
            const auto size = entry.file_size(sizeError);
            // Type and size are checked before reading, so big or binary files cost no read.
            if (!mime->starts_with("text/") || sizeError || size > contentLimit)
                continue;
            const auto content = readText(entry.path());
            if (!content)
                continue;
            const std::string foldedContent = text::foldedIgnoringCaseAndDiacritics(*content);
            if (!std::all_of(rest.begin(), rest.end(), [&](const std::string* w) {
                    return foldedContent.find(*w) != std::string::npos;
                }))
                continue;
        }
        // The desktops name their screen pictures so.
        const bool screenshot = *kind == "Image" && name.starts_with("Screenshot");
        // Offered at once rather than gathered to the end, so a search that times out can already
        // return it.
        progress.offer(FoundFile{entry.path(), name, *kind, contentChange(entry), screenshot,
                                 folder(entry.path(), home), std::nullopt},
                       limit);
    }
    return progress.snapshot();
}

} // namespace tandro::platform
