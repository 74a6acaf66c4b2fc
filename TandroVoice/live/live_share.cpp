/*
 * Shares short-lived conversation state between processes through a settings suite, and the frame
 * token through a private file. Marks are stored as seconds since 1970 and judged against a window
 * when they are read, so one left behind by a process that died runs out by itself. Publishing
 * stores the base URL, the token and its time; reading needs all three before it builds an
 * endpoint. Without a suite the setters do nothing and the queries answer none or false.
 */
#include "TandroVoice/live/live_share.hpp"

#include "TandroVoice/basics/live_log.hpp"
#include "base/paths/app_paths.hpp"
#include "base/settings/settings_store.hpp"
#include "core/kit_brand.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandro::voice {

namespace {

constexpr std::string_view kBaseURL = "live.baseURL";
constexpr std::string_view kTokenAt = "live.frameTokenAt";
constexpr std::string_view kReconnectingAt = "live.reconnectingAt";
constexpr std::string_view kStopSharingAt = "live.stopSharingAt";

double seconds1970(rt::WallTime t) {
    return rt::toSecs(t.time_since_epoch());
}

// A missing mark reads as 0 and is refused by `at > 0`. The window's end is excluded: a mark at
// 1000 with a window of 30 holds at 1029 and no longer at 1030.
bool within(const SettingsStore& store, std::string_view key, rt::WallTime now, double window) {
    const double at = store.getDouble(key).value_or(0);
    return at > 0 && seconds1970(now) - at < window;
}

// Written beside the file and renamed over it, so a reader never sees half a token.
bool writeSecret(const std::filesystem::path& file, std::string_view secret) {
    // Only into a folder of ours that nobody else can enter or swap for a link.
    if (!privateFolder(file.parent_path())) {
        return false;
    }
    // In the same folder as the target, because a rename replaces a file in one step only within
    // one filesystem.
    const std::filesystem::path temporary = file.string() + ".new";
    // O_TRUNC empties a leftover from an interrupted attempt, and O_NOFOLLOW refuses a link in its
    // place.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    // The mode given to open counts only when the file is created. This narrows a leftover file as
    // well, before any of the secret is written.
    bool ok = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; ok && done < secret.size();) {
        const ssize_t n = ::write(fd, secret.data() + done, secret.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write may take only part of the data, so the loop goes on from `done`. A result of 0
        // counts as failure, which keeps the loop from spinning without progress.
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // close stands first in the expression so that it runs even after an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> readSecret(const std::filesystem::path& file) {
    if (!privateFolder(file.parent_path())) {
        return std::nullopt;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string out;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The size is tested before the append, so the result can pass 65536 by at most one
        // buffer, 66048 bytes in all.
        if (n <= 0 || out.size() > 65536) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

} // namespace

LiveShare::LiveShare(std::shared_ptr<SettingsStore> group, std::filesystem::path tokenFile)
    : group_(std::move(group)), tokenFile_(std::move(tokenFile)) {}

LiveShare LiveShare::forGroup(const AppPaths& paths, const KitBrand& brand) {
    std::shared_ptr<SettingsStore> group;
    try {
        group = SettingsStore::open(paths.config, brand.appGroup);
    } catch (const std::exception& error) {
        // The object is still built, with no suite, so callers need not handle a failure here.
        liveError("[live] the shared live state cannot be opened", error);
    }
    return LiveShare(std::move(group), paths.runtime / (brand.appGroup + ".live-frame-token"));
}

void LiveShare::write(std::string_view baseURL, std::string_view frameToken, rt::WallTime now) {
    if (!group_) {
        return;
    }
    group_->setString(kBaseURL, baseURL);
    if (!writeSecret(tokenFile_, frameToken)) {
        std::error_code ignored;
        // The previous token must not stay behind, or it would be served with the new base URL and
        // a new time.
        std::filesystem::remove(tokenFile_, ignored);
        liveError("[live] the frame token cannot be kept");
    }
    // Stored last: on a first publish, a reader that comes in between finds no time and gets no
    // endpoint.
    group_->setDouble(kTokenAt, seconds1970(now));
}

std::optional<LiveShare::Endpoint> LiveShare::read(rt::WallTime now) const {
    if (!group_) {
        return std::nullopt;
    }
    const auto base = group_->getString(kBaseURL);
    if (!base) {
        return std::nullopt;
    }
    // The parsed view points into `base`, which has to live until the copy into `url` below.
    auto parsed = boost::urls::parse_uri_reference(*base);
    if (!parsed) {
        return std::nullopt;
    }
    auto token = readSecret(tokenFile_);
    if (!token || token->empty()) {
        return std::nullopt;
    }
    const double at = group_->getDouble(kTokenAt).value_or(0);
    // Written as a negated test so that a NaN time is refused too. A token stored at 1000 is
    // served until just before 2740.
    if (!(at > 0 && seconds1970(now) - at < lifetime)) {
        return std::nullopt;
    }
    boost::urls::url url(*parsed);
    std::string path(url.path());
    // Trailing slashes go first so that exactly one joins the two parts: both "/" and an empty
    // path give "/api/device/live/frame".
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    path += "/";
    path += framePath;
    url.set_path(path);
    return Endpoint{std::string(url.buffer()), std::move(*token)};
}

void LiveShare::clear() {
    std::error_code ignored;
    // The token file goes even when there is no suite.
    std::filesystem::remove(tokenFile_, ignored);
    if (group_) {
        group_->remove(kTokenAt);
        group_->remove(kReconnectingAt);
    }
}

void LiveShare::setReconnecting(bool on, rt::WallTime now) {
    if (!group_) {
        return;
    }
    if (on) {
        // Calling this again while already on restarts the window.
        group_->setDouble(kReconnectingAt, seconds1970(now));
    } else {
        group_->remove(kReconnectingAt);
    }
}

bool LiveShare::isReconnecting(rt::WallTime now) const {
    return group_ && within(*group_, kReconnectingAt, now, reconnectWindow);
}

void LiveShare::requestStopSharing(rt::WallTime now) {
    if (group_) {
        group_->setDouble(kStopSharingAt, seconds1970(now));
    }
}

bool LiveShare::stopSharingRequested(rt::WallTime now) const {
    return group_ && within(*group_, kStopSharingAt, now, stopWindow);
}

void LiveShare::clearStopSharing() {
    if (group_) {
        group_->remove(kStopSharingAt);
    }
}

std::optional<std::string> LiveShare::baseURL(std::string_view liveURL) {
    auto parsed = boost::urls::parse_uri_reference(liveURL);
    if (!parsed) {
        return std::nullopt;
    }
    const boost::urls::url_view url = *parsed;
    // A URL without a scheme counts as not plain and gets "https:".
    const bool plain = url.has_scheme() && url.scheme() == "ws";
    std::string out = plain ? "http:" : "https:";
    if (url.has_authority()) {
        out += "//";
        // Copied in its encoded form, so user info, host and port come through unchanged. The path
        // and query are left out, while a fragment is carried over below.
        out += url.encoded_authority();
    }
    out += "/";
    if (url.has_fragment()) {
        out += "#";
        out += url.encoded_fragment();
    }
    return out;
}

} // namespace tandro::voice
