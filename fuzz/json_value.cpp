// The JSON reader and writer on any text: what reads as a value writes a form that reads back as the same
// value and writes the same bytes.
#include "base/json/json.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(json_value) {
    json::Value value;
    try {
        value = json::Value::parse(input);
    } catch (const json::DecodeError&) {
        return;
    }
    for (const json::EncodeOptions options : {json::EncodeOptions{}, json::EncodeOptions{.sortedKeys = true},
                                              json::EncodeOptions{.escapeSlashes = true}}) {
        const std::string once = value.dump(options);
        json::Value again;
        try {
            again = json::Value::parse(once);
        } catch (const json::DecodeError&) {
            fuzz::require(false, "what the writer writes reads back");
        }
        fuzz::require(again == value, "a written value reads back equal");
        fuzz::require(again.dump(options) == once, "encode(decode(encode(x))) == encode(x)");
    }
}
