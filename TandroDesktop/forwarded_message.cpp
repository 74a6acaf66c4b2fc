#include "TandroDesktop/forwarded_message.hpp"

#include "core/json_value.hpp"

namespace tandro {

std::string ForwardedMessage::write(const std::vector<std::string>& items) {
    JSONArray list;
    for (const auto& item : items)
        list.push_back(item);
    return JSONValue(std::move(list)).dump() + "\n";
}

std::optional<std::vector<std::string>> ForwardedMessage::read(std::string_view received) {
    const auto nl = received.find('\n');
    if (nl == std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> items;
    try {
        const JSONValue value = JSONValue::parse(received.substr(0, nl));
        if (const JSONArray* list = value.ifArray())
            for (const auto& v : *list)
                if (const std::string* s = v.ifString())
                    items.push_back(*s);
    } catch (const std::exception&) {
    }
    return items;
}

} // namespace tandro
