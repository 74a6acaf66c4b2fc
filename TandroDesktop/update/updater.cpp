/*
 * Asks a feed whether a newer release exists and reports one only after its artifact passes a
 * signature check. The constructor keeps a feed address and public key when both are usable, and
 * check fails at once without them. It then fetches and parses the feed, compares versions,
 * fetches the artifact and verifies it, stopping at the first step that does not hold. Nothing is
 * installed here: the result carries the version and a page.
 */
#include "TandroDesktop/update/updater.hpp"

#include "base/codec/base64.hpp"
#include "core/app_info.hpp"
#include "core/json_value.hpp"
#include "platform/crypto/ed25519.hpp"

#include <charconv>
#include <vector>

namespace tandro {

namespace {

bool isHttps(std::string_view url) {
    return url.starts_with("https://") && url.size() > 8;
}

// Gives at least one part, empty for empty text; the parts are views into `v`, which must outlive
// them.
std::vector<std::string_view> dotted(std::string_view v) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const auto i = v.find('.', from);
        parts.push_back(v.substr(from, i == std::string_view::npos ? std::string_view::npos : i - from));
        if (i == std::string_view::npos)
            return parts;
        from = i + 1;
    }
}

std::optional<long long> number(std::string_view s) {
    long long n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole part must be a number: "3b" stops at the b and gives none, as does a value too
    // large for long long.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return n;
}

} // namespace

Updater::Updater(const AppInfo& info) {
    const std::string feed = info.text(feedKey).value_or("");
    const std::string key = info.text(publicKeyKey).value_or("");
    if (feed.starts_with("https://") && !key.empty() && !key.starts_with("$("))
        controller_ = Controller{feed, key};
}

std::optional<Updater::Feed> Updater::parseFeed(std::string_view text) {
    try {
        const JSONValue value = JSONValue::parse(text);
        const JSONObject* o = value.ifObject();
        if (!o)
            return std::nullopt;
        Feed feed;
        for (auto [key, field] : {std::pair{"version", &feed.version}, std::pair{"artifact", &feed.artifact},
                                  std::pair{"signature", &feed.signature}, std::pair{"page", &feed.page}}) {
            // One missing, empty or non-string field rejects the whole feed.
            auto it = o->find(key);
            if (it == o->end() || !it->second.ifString() || it->second.ifString()->empty())
                return std::nullopt;
            *field = *it->second.ifString();
        }
        return feed;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool Updater::verify(std::string_view publicKeyBase64, const Bytes& artifact,
                     std::string_view signatureBase64) {
    const auto key = base64Decode(publicKeyBase64);
    const auto signature = base64Decode(signatureBase64);
    if (!key || !signature)
        return false;
    return platform::ed25519Verify(*key, artifact, *signature);
}

// Parts compare as numbers, so 1.10 is newer than 1.9; a missing part counts as 0, so 1.2 and
// 1.2.0 are equal.
bool Updater::isNewer(std::string_view candidate, std::string_view current) {
    const auto a = dotted(candidate), b = dotted(current);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string_view x = i < a.size() ? a[i] : "0", y = i < b.size() ? b[i] : "0";
        const auto nx = number(x), ny = number(y);
        if (nx && ny) {
            if (*nx != *ny)
                return *nx > *ny;
        } else if (x != y) {
            // Reached when either part is not a number: text order then decides, so "3b" is newer
            // than "3".
            return x > y;
        }
    }
    return false;
}

rt::Task<Updater::Result> Updater::check(Fetch fetch, std::string currentVersion) const {
    const Result failed{Result::Outcome::failed};
    if (!controller_ || !isHttps(controller_->feed))
        co_return failed;
    // A copy in the coroutine's own frame, so the steps after each wait do not read the member
    // again.
    const std::optional<Controller> controller = controller_;
    const auto body = co_await fetch(controller->feed);
    if (!body)
        co_return failed;
    const auto feed = parseFeed(*body);
    if (!feed || !isHttps(feed->artifact) || !isHttps(feed->page))
        co_return failed;
    // Decided before the artifact is fetched, so an equal or older version costs no second
    // download.
    if (!isNewer(feed->version, currentVersion))
        co_return Result{Result::Outcome::upToDate, feed->version};
    const auto artifact = co_await fetch(feed->artifact);
    if (!artifact)
        co_return failed;
    const Bytes bytes(artifact->begin(), artifact->end());
    if (!verify(controller->publicKey, bytes, feed->signature))
        co_return failed;
    co_return Result{Result::Outcome::available, feed->version, feed->page};
}

} // namespace tandro
