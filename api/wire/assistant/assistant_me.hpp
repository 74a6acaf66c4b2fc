#pragma once

#include "base/json/json.hpp"

#include <optional>
#include <string>

// The assistant's small profile of the person, read whole and changed one entry at a time.

namespace tandro {

namespace assistant_wire {

/// The profile. The two times are written as null when absent.
struct AssistantProfile {
    bool noticeSeen;
    json::Nullable<std::string> noticeAt;
    bool voiceNoticeSeen;
    json::Nullable<std::string> voiceNoticeAt;
    bool answersOnly;
    bool readPage;

    bool operator==(const AssistantProfile&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantProfile, (),
                      (noticeSeen, noticeAt, voiceNoticeSeen, voiceNoticeAt, answersOnly, readPage))

} // namespace assistant_wire

struct AssistantMeResponse {
    using Me = assistant_wire::AssistantProfile;

    Me me;

    bool operator==(const AssistantMeResponse&) const = default;
};

/// A change: only the keys set are sent, and the service keeps the others as they are.
struct AssistantMeSaveBody {
    std::optional<bool> notice;
    std::optional<bool> voiceNotice;
    std::optional<bool> answersOnly;
    std::optional<bool> readPage;

    bool operator==(const AssistantMeSaveBody&) const = default;
};

struct AssistantMeSaveResponse {
    using Me = assistant_wire::AssistantProfile;

    Me me;

    bool operator==(const AssistantMeSaveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantMeResponse, (), (me))
BOOST_DESCRIBE_STRUCT(AssistantMeSaveBody, (), (notice, voiceNotice, answersOnly, readPage))
BOOST_DESCRIBE_STRUCT(AssistantMeSaveResponse, (), (me))

} // namespace tandro
