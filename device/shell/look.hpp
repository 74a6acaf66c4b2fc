#pragma once

#include "base/async/time.hpp"
#include "base/codec/bytes.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The look feature's values and rules: the picture that travels with a spoken question about the screen, the
// words shown while listening, the chips under an answer, the retry plan and the wait limits.
namespace tandro::device {

/// A still as it travels in a request.
struct LookImage {
    /// The JPEG as standard base64 without line breaks.
    std::string image{};
    std::int64_t w = 0;
    std::int64_t h = 0;
    std::optional<std::string> app{};
    std::optional<std::string> title{};
    /// Present (and true) only when a circled region alone is shown.
    std::optional<bool> region{};

    static constexpr std::int64_t maxChars = 1200000;

    /// `app` keeps its first 120 characters and `title` its first 160.
    static LookImage make(const Bytes& jpeg, std::int64_t w, std::int64_t h,
                          const std::optional<std::string>& app, const std::optional<std::string>& title,
                          bool region);
    static LookImage decode(std::string_view json);
    std::string encode() const;

    bool operator==(const LookImage&) const = default;
};
BOOST_DESCRIBE_STRUCT(LookImage, (), (image, w, h, app, title, region))

namespace LookWords {
struct Listening {
    std::string lead{};
    std::string rest{};
    bool operator==(const Listening&) const = default;
};
Listening listening(const std::optional<std::string>& app, bool circling);
/// The first piece of a window title before any of "|—–·-:", trimmed, at most 32 characters.
std::optional<std::string> shortTitle(const std::string& title);
/// "about Mail · Inbox"; none without an app or a usable title.
std::optional<std::string> about(const std::optional<std::string>& app,
                                 const std::optional<std::string>& title);
/// How many characters of the answer show as spoken: to the end of the word where the spoken sentences end.
std::int64_t litCount(const std::string& answer, const std::vector<std::string>& spokenSentences);
} // namespace LookWords

namespace LookChips {
struct Chip {
    struct Step {
        std::string label{};
        std::int64_t index = 0;
        bool operator==(const Step&) const = default;
    };
    struct ShowMeWhere {
        bool operator==(const ShowMeWhere&) const = default;
    };
    struct OpenInChat {
        bool operator==(const OpenInChat&) const = default;
    };
    struct TryAgain {
        bool operator==(const TryAgain&) const = default;
    };
    std::variant<Step, ShowMeWhere, OpenInChat, TryAgain> value;

    static Chip step(std::string label, std::int64_t index) { return {Step{std::move(label), index}}; }
    static Chip showMeWhere() { return {ShowMeWhere{}}; }
    static Chip openInChat() { return {OpenInChat{}}; }
    static Chip tryAgain() { return {TryAgain{}}; }

    std::string title() const;
    bool operator==(const Chip&) const = default;
};
std::vector<Chip> chips(const std::vector<std::string>& nextSteps, bool hasWindow);
std::vector<Chip> failed(bool canRetry);
} // namespace LookChips

namespace LookRetry {
struct Plan {
    /// Send the question again under this client id; `newMessage` when the id was made for this resend.
    std::string id{};
    bool newMessage = false;
    bool operator==(const Plan&) const = default;
};
/// None once the question reached the service or an answer is still awaited.
std::optional<Plan> plan(const std::string& clientId, bool reached, bool waiting);
} // namespace LookRetry

namespace LookWait {
inline constexpr double firstWords = 120;
inline constexpr double stall = 60;
bool expired(rt::Instant askedAt, std::optional<rt::Instant> progressAt, rt::Instant now);
std::string endWords(bool partial, bool reached);
std::string droppedWords(bool reached);
} // namespace LookWait

} // namespace tandro::device
