/*
 * Looks up and edits an ordered list of HTTP headers whose names match without regard to case.
 * Finding, replacing and removing share one comparison, so they agree on which entries are the
 * same header.
 */
#include "api/client/http_message.hpp"

#include <algorithm>
#include <cctype>

namespace tandro {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, so each char passes
               // through unsigned char first.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (sameName(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

void setHeader(HttpHeaders& headers, std::string_view name, std::string value) {
    auto it =
        std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
    if (it == headers.end()) {
        headers.emplace_back(std::string(name), std::move(value));
        return;
    }
    // The first match keeps its place and spelling; later ones go. Setting "a" on A, B, a leaves
    // A, B with A changed.
    it->second = std::move(value);
    headers.erase(
        std::remove_if(std::next(it), headers.end(), [&](const auto& h) { return sameName(h.first, name); }),
        headers.end());
}

void removeHeader(HttpHeaders& headers, std::string_view name) {
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [&](const auto& h) { return sameName(h.first, name); }),
                  headers.end());
}

bool isSafeHeaderValue(std::string_view value) {
    // The explicit length 3 keeps the NUL in the set; the literal alone would end before it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace tandro
