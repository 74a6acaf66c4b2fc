#pragma once

#include <string>
#include <string_view>

// Small JSON texts shared by the assistant wire tests.

namespace tandro::assistant_fixtures {

/// An action record with the required fields only, as received.
inline constexpr std::string_view kBareAction =
    R"({"id":"a1","kind":"invoice.create","title":"Send the invoice","preview":{},"status":"pending",)"
    R"("hash":"h1","tainted":false,"createdAt":"2026-03-01T09:00:00Z","expiresAt":"2026-03-02T09:00:00Z"})";

/// The same record as written: the three null-kind fields appear as null, the others stay out.
inline constexpr std::string_view kBareActionWritten =
    R"({"id":"a1","kind":"invoice.create","title":"Send the invoice","preview":{},"status":"pending",)"
    R"("hash":"h1","tainted":false,"result":null,"resultRef":null,"createdAt":"2026-03-01T09:00:00Z",)"
    R"("expiresAt":"2026-03-02T09:00:00Z","decidedAt":null})";

/// An action record with every optional present, in the order it is written.
inline constexpr std::string_view kFullAction =
    R"({"id":"a2","kind":"booking.move","title":"Move Ann's booking","preview":{"amount":1200,"when":"Friday"},)"
    R"("status":"done","hash":"h2","tainted":true,)"
    R"("source":{"kind":"enquiry","id":"q1","name":"Ann","quote":"Can we do Friday?"},)"
    R"("result":"Moved to Friday","resultRef":"b7","createdAt":"c","expiresAt":"e","decidedAt":"d","tier":2.5,)"
    R"("undoUntil":"2026-03-01T10:00:00.123Z",)"
    R"("steps":[{"status":"done","result":"Booking moved","ref":"b7"},{"status":"failed","result":null,"ref":null}]})";

/// `action` with one key replaced by `member` (a `"key":value` text), or dropped when `member` is only a key.
inline std::string withMember(std::string_view action, std::string_view key, std::string_view member) {
    std::string text(action);
    const std::string quoted = "\"" + std::string(key) + "\":";
    const std::size_t at = text.find(quoted);
    if (at == std::string::npos) {
        return text;
    }
    std::size_t end = at + quoted.size();
    int depth = 0;
    bool inString = false;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (inString) {
            if (c == '\\') {
                ++end;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) {
                break;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    if (member.empty()) {
        // Drop the member and the comma that joins it to its neighbour.
        if (end < text.size() && text[end] == ',') {
            ++end;
        } else if (at > 0 && text[at - 1] == ',') {
            return text.erase(at - 1, end - at + 1);
        }
        return text.erase(at, end - at);
    }
    return text.replace(at, end - at, member);
}

/// A card object of one payload: {"type":"<type>",<rest>}.
inline std::string card(std::string_view type, std::string_view rest) {
    return R"({"type":")" + std::string(type) + "\"," + std::string(rest) + "}";
}

} // namespace tandro::assistant_fixtures
