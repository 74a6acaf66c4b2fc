// The message a later start sends the running program (any local program of the same user can send one):
// reading never throws, only the first line counts, and the items read are written to a message that reads
// the same items.
#include "TandroDesktop/forwarded_message.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(forwarded_message) {
    const auto items = ForwardedMessage::read(input);
    const auto nl = input.find('\n');
    fuzz::require(items.has_value() == (nl != std::string_view::npos),
                  "a message is read once its line ends");
    if (!items)
        return;
    fuzz::require(ForwardedMessage::read(input.substr(0, nl + 1)) == items, "only the first line counts");
    const std::string written = ForwardedMessage::write(*items);
    fuzz::require(written.find('\n') == written.size() - 1, "a message is one line");
    fuzz::require(ForwardedMessage::read(written) == items, "the items written read the same");
}
