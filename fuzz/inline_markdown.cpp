// The assistant's reply text, which the service streams in pieces: inline markdown turned into styled runs.
// Every run carries text, the runs never hold more text than came in, and text without any marker comes
// back as one plain run.
#include "TandroApp/kit/inline_markdown.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(inline_markdown) {
    const auto runs = InlineMarkdown::parse(input);
    if (!runs)
        return;
    std::size_t total = 0;
    for (const auto& run : *runs) {
        fuzz::require(!run.text.empty(), "no empty runs");
        total += run.text.size();
    }
    fuzz::require(total <= input.size(), "the runs hold no more text than came in");
    if (!input.empty() && input.find_first_of("*_`[\\") == std::string_view::npos)
        fuzz::require(runs->size() == 1 && (*runs)[0].text == input && !(*runs)[0].bold &&
                          !(*runs)[0].italic && !(*runs)[0].code && !(*runs)[0].link,
                      "text without markers is one plain run");
}
