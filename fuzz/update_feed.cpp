// The update feed (downloaded over https, but from a server that may be taken over): reading never throws,
// a feed read has its four texts and writes to a feed that reads the same; versions compare as an order;
// any key, artifact and signature are checked without fault.
#include "TandroDesktop/update/updater.hpp"
#include "core/json_value.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(update_feed) {
    fuzz::Input in(input);
    const auto kind = in.take<std::uint8_t>();
    if (kind % 3 == 0) {
        const auto feed = Updater::parseFeed(in.rest());
        if (!feed)
            return;
        fuzz::require(!feed->version.empty() && !feed->artifact.empty() && !feed->signature.empty() &&
                          !feed->page.empty(),
                      "a feed has its four texts");
        JSONObject o;
        o["version"] = feed->version;
        o["artifact"] = feed->artifact;
        o["signature"] = feed->signature;
        o["page"] = feed->page;
        fuzz::require(Updater::parseFeed(JSONValue(std::move(o)).dump()) == feed,
                      "a feed written reads the same");
    } else if (kind % 3 == 1) {
        const std::string_view a = in.field(), b = in.rest();
        fuzz::require(!Updater::isNewer(a, a), "a version is not newer than itself");
        fuzz::require(!(Updater::isNewer(a, b) && Updater::isNewer(b, a)),
                      "of two versions one at most is newer");
    } else {
        const std::string_view key = in.field(), signature = in.field(), artifact = in.rest();
        (void)Updater::verify(key, Bytes(artifact.begin(), artifact.end()), signature);
    }
}
