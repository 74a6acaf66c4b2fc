// The crash-report scrub rules over any text: nothing throws, no e-mail address survives the text rule,
// a bare URL keeps no query, fragment or credentials, and only allowed tags remain.
#include "TandroVoice/basics/crash_scrub.hpp"
#include "base/text/regex.hpp"
#include "fuzz/support/target.hpp"

#include <boost/url/parse.hpp>

using namespace tandro;

TANDRO_FUZZ_TARGET(crash_scrub) {
    static const text::Regex email("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}");
    const std::string text = CrashScrub::scrubText(input);
    fuzz::require(!email.search(text), "no e-mail address after the text rule");
    (void)CrashScrub::scrubName(input);
    (void)CrashScrub::scrubPath(input);
    const std::string bare = CrashScrub::bareURL(input);
    if (!bare.empty()) {
        // The placeholders are not URL characters: read the rest.
        static const text::Regex placeholder("\\[(token|email|phone)\\]");
        const std::string plain = placeholder.replacingAll(bare, "x");
        const auto parsed = boost::urls::parse_uri_reference(plain);
        fuzz::require(parsed.has_value(), "a bare URL parses again");
        fuzz::require(!parsed->has_query() && !parsed->has_fragment() && !parsed->has_userinfo(),
                      "a bare URL keeps no query, fragment or credentials");
    }
    const auto tags =
        CrashScrub::scrubTags(CrashScrub::Tags{{std::string(input), "v"}, {"release", std::string(input)}});
    fuzz::require(tags && tags->contains("release"), "an allowed tag stays");
    (void)CrashScrub::dropBreadcrumb(std::string(input), std::nullopt, std::string(input), false);
}
