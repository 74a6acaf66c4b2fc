// The JSON arguments the host sends the computer-use tools: an approval's expectation, a picture point and
// the counts read through the saturating conversion. Nothing throws; an accepted approval has an id and an
// expectation that writes back to facts reading the same; a point lies on the display; a count stays in its
// bounds; an answer that holds the argument text writes "/" escaped and reads back the same.
#include "base/json/error.hpp"
#include "device/computer/tools/computer_tools.hpp"
#include "device/computer/tools/tool_records.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;
using namespace tandro::device;

TANDRO_FUZZ_TARGET(computer_tool_args) {
    JSONValue value;
    try {
        value = JSONValue::parse(input);
    } catch (const json::DecodeError&) {
        return;
    }
    if (auto approval = ComputerTools::parseApproval(&value)) {
        fuzz::require(!approval->id.empty(), "an approval has an id");
        fuzz::require(ComputerTargetInfo::fromJSON(approval->expect.toJSON()) == approval->expect,
                      "the expectation writes back the same");
    }
    const auto geometry = ComputerGeometry::make({0, 0}, 1512, 982, 2);
    if (auto at = ComputerTools::point(&value, geometry))
        fuzz::require(at->x >= 0 && at->x < 1512 && at->y >= 0 && at->y < 982, "a point on the display");
    if (const auto* object = value.ifObject())
        for (const auto& [key, _] : *object) {
            const auto n = tools::clampedNumber(*object, key, 250, 20, 600);
            fuzz::require(n >= 20 && n <= 600, "a count in its bounds");
        }
    tools::StructuredOutput out = tools::StructuredOutput::make("error", value.dump(), std::nullopt, 1, "x",
                                                                std::nullopt, [] { return OwnerPresence{}; });
    const auto text = tools::encode(out);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '/')
            fuzz::require(i > 0 && text[i - 1] == '\\', "a slash is escaped");
    fuzz::require(*JSONValue::parse(text).ifObject()->at("text").ifString() == value.dump(),
                  "the text reads back");
}
