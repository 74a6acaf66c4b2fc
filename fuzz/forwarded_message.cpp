// The message a later start sends the running program (any local program of the same user can send one):
// reading never throws, only the first line counts, and the items read are written to a message that reads
// the same items; a file's path goes byte for byte; a list cut to fit keeps the Ask option.
#include "TandroDesktop/forwarded_message.hpp"
#include "fuzz/support/target.hpp"

#include <algorithm>
#include <filesystem>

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
    // Any path without a NUL goes as a file item that reads back byte for byte, through a message too.
    const std::string path = "/" + std::string(input.substr(0, input.find('\0')));
    const std::string item = ForwardedMessage::fileItem(path);
    const auto back = ForwardedMessage::read(ForwardedMessage::write({item}));
    fuzz::require(back && back->size() == 1 &&
                      ForwardedMessage::fileOf(back->front()) == std::filesystem::path(path),
                  "a file's path reads back byte for byte");
    // What is cut to fit keeps its order and the Ask option, and fits.
    const auto fitting = ForwardedMessage::fitting(*items, 64);
    fuzz::require(std::count(fitting.begin(), fitting.end(), "--ask") ==
                      std::count(items->begin(), items->end(), "--ask"),
                  "the Ask option is kept");
    if (std::find(items->begin(), items->end(), "--ask") == items->end())
        fuzz::require(ForwardedMessage::write(fitting).size() <= 64 || fitting.empty(), "what is cut fits");
}
