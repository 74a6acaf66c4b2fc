// Every wire type of the service's contract, not a sample: each endpoint's body, query and response (one
// event, for a stream), the push payloads and the error body. Whatever a type decodes, it writes in
// canonical form so that it reads back and writes the same again.
#include "api/contract/contract.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <algorithm>
#include <map>

using namespace tandro;

namespace {

// One coder per distinct wire type, in a fixed order (by type name).
const std::vector<Contract::Coder>& coders() {
    static const std::vector<Contract::Coder> all = [] {
        std::map<std::string, Contract::Coder> byName;
        for (const auto& [name, entry] : Contract::endpoints())
            for (const auto& coder : {entry.body, entry.query, entry.response})
                if (coder)
                    byName.emplace(coder->typeName, *coder);
        for (const auto& [kind, coder] : Contract::pushes())
            byName.emplace(coder.typeName, coder);
        byName.emplace(Contract::error().typeName, Contract::error());
        std::vector<Contract::Coder> out;
        for (auto& [name, coder] : byName)
            out.push_back(std::move(coder));
        return out;
    }();
    return all;
}

} // namespace

TANDRO_FUZZ_TARGET(wire_contract) {
    fuzz::Input in(input);
    const auto chosen = in.take<std::uint16_t>();
    const auto& all = coders();
    const Contract::Coder& coder = all[chosen % all.size()];
    std::string once;
    try {
        once = coder.roundTrip(in.rest());
    } catch (const json::DecodeError&) {
        return;
    }
    std::string twice;
    try {
        twice = coder.roundTrip(once);
    } catch (const json::DecodeError&) {
        fuzz::require(false, "what the codec writes reads back");
    }
    fuzz::require(twice == once, "encode(decode(encode(x))) == encode(x)");
}
