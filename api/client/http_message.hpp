#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandro {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// Case-insensitive lookup of the first header of that name.
[[nodiscard]] std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name);
/// Replaces every header of that name (case-insensitive) by one with the given value, or appends it.
void setHeader(HttpHeaders& headers, std::string_view name, std::string value);
void removeHeader(HttpHeaders& headers, std::string_view name);
/// True when the text may go into a header line: no CR, LF or NUL, which would end or split the line.
[[nodiscard]] bool isSafeHeaderValue(std::string_view value);

/// Whether a status came from an HTTP answer at all (a transport reports 0 when there was none).
[[nodiscard]] constexpr bool isHttpStatus(std::int64_t status) {
    return status >= 100 && status <= 999;
}

/// A request as it goes on the wire, independent of the transport that sends it.
struct HttpRequest {
    std::string method = "GET";
    /// Absolute URL, already percent-encoded; sent exactly as written.
    std::string url;
    /// In the order they are sent.
    HttpHeaders headers;
    std::optional<std::string> body;
    /// The longest silence allowed while waiting for data, in seconds.
    double timeout = 30.0;

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const {
        return findHeader(headers, name);
    }
    void setHeader(std::string_view name, std::string value) {
        tandro::setHeader(headers, name, std::move(value));
    }
    void removeHeader(std::string_view name) { tandro::removeHeader(headers, name); }

    bool operator==(const HttpRequest&) const = default;
};

/// Status line and headers of an answer.
struct HttpResponseHead {
    std::int64_t status = 0;
    HttpHeaders headers;

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const {
        return findHeader(headers, name);
    }

    bool operator==(const HttpResponseHead&) const = default;
};

/// A whole answer, its body read into memory.
struct HttpResponse {
    std::int64_t status = 0;
    HttpHeaders headers;
    std::string body;

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const {
        return findHeader(headers, name);
    }
    [[nodiscard]] HttpResponseHead head() const { return {status, headers}; }

    bool operator==(const HttpResponse&) const = default;
};

} // namespace tandro
