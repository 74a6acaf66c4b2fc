// The live voice service's JSON control messages: the lenient reader never throws, reads the same text the
// same way every time, and keeps an approval's whole object; the side fields never fail.
#include "TandroVoice/live/live_server_message.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;
using namespace tandro::voice;

TANDRO_FUZZ_TARGET(live_server_message) {
    const auto message = LiveServerMessage::parse(input, "assistant");
    const auto detail = LiveMessageDetail::parse(input);
    fuzz::require(LiveServerMessage::parse(input, "assistant") == message, "the same text reads the same");
    fuzz::require(LiveMessageDetail::parse(input) == detail, "the same side fields");
    if (message && message->is<LiveServerMessage::Approval>()) {
        const auto& object = message->as<LiveServerMessage::Approval>().message;
        fuzz::require(object.contains("type"), "an approval keeps its whole object");
    }
    if (message && message->is<LiveServerMessage::Assistant>()) {
        const auto& reason = message->as<LiveServerMessage::Assistant>().reason;
        fuzz::require(!reason || !reason->empty(), "a reason is never empty");
    }
}
