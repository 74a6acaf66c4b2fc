#include "TandroApp/inbox/inbox_model.hpp"

namespace tandro {

std::optional<InboxListResponse> InboxDemo::list() {
    // The list head of the demo; the conversations themselves come with the Inbox screen.
    static const std::string text = R"({"items":[],"nextCursor":null,"view":"inbox","source":"all",
        "views":["inbox","reply","mine"],
        "counts":{"inbox":6,"reply":2,"mine":1,"unassigned":3,"ok":1,"waiting":1,"snoozed":0,"starred":1,
                  "sent":4,"done":9,"updates":0,"orders":1,"junk":0,"trash":0,"updatesDot":false},
        "can":{"reply":true,"draft":true},"live":{"cursor":"demo"}})";
    try {
        return json::decode<InboxListResponse>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tandro
