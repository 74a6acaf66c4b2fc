#pragma once

#include <string>
#include <string_view>

namespace tandro {

// Nothing calls this yet: approvals given by voice will.
struct VoiceApprovalWords {
    /// The spoken form of an approval word or phrase: white space, line breaks and the marks . ! ? “ ” "
    /// removed from both ends, then lower-cased without regard to locale. Inner characters stay.
    static std::string spoken(std::string_view text);
};

} // namespace tandro
