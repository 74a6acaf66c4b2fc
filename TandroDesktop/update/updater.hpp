#pragma once

#include "base/async/task.hpp"
#include "base/codec/bytes.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

class AppInfo;

/// The update hook. It is switched on when the build names an https feed ("TandroUpdateFeed") and the
/// public key updates are signed with ("TandroUpdateKey", 32 raw bytes in base64). A check reads the feed
/// (JSON: "version", "artifact", "signature", "page"), downloads the artifact, verifies its Ed25519
/// signature and, for a newer version, answers the download page to show. Nothing installs itself.
class Updater {
public:
    static constexpr std::string_view feedKey = "TandroUpdateFeed";
    static constexpr std::string_view publicKeyKey = "TandroUpdateKey";

    /// What the check needs; present only when the build is configured for updates.
    struct Controller {
        std::string feed;
        std::string publicKey; // base64
        bool operator==(const Controller&) const = default;
    };

    struct Feed {
        std::string version;
        std::string artifact;
        std::string signature; // base64 of 64 bytes
        std::string page;
        bool operator==(const Feed&) const = default;
    };

    struct Result {
        enum class Outcome { upToDate, available, failed };
        Outcome outcome = Outcome::failed;
        std::string version{};
        std::string page{};
        bool operator==(const Result&) const = default;
    };

    /// Loads a URL's body; none when it cannot be loaded or does not answer 200.
    using Fetch = std::function<rt::Task<std::optional<std::string>>(std::string url)>;

    explicit Updater(const AppInfo& info);

    [[nodiscard]] const std::optional<Controller>& controller() const { return controller_; }

    /// Reads the feed, downloads and verifies the artifact. Fails for a feed, artifact or page that is not
    /// https, an unreadable feed, and a signature that does not verify.
    [[nodiscard]] rt::Task<Result> check(Fetch fetch, std::string currentVersion) const;

    static std::optional<Feed> parseFeed(std::string_view json);
    /// Whether the base64 signature is the key's Ed25519 signature of the artifact.
    static bool verify(std::string_view publicKeyBase64, const Bytes& artifact,
                       std::string_view signatureBase64);
    /// Dotted version comparison ("1.10" is newer than "1.9"); texts that are not numbers compare as text.
    static bool isNewer(std::string_view candidate, std::string_view current);

private:
    std::optional<Controller> controller_;
};

} // namespace tandro
