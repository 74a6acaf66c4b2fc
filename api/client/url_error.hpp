/*
 * Carries a transport failure as an exception whose numeric code can be read back without parsing
 * the message.
 */
#pragma once

#include "core/error.hpp"

#include <stdexcept>
#include <string>

namespace tandro {

/// A load that failed below HTTP, with the numeric codes the client's error translation knows.
class URLError : public Error {
public:
    enum Code : int {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        dnsLookupFailed = -1006,
        notConnectedToInternet = -1009,
        badServerResponse = -1011,
        cannotDecodeContentData = -1015,
        internationalRoamingOff = -1018,
        dataNotAllowed = -1020,
        secureConnectionFailed = -1200,
        serverCertificateUntrusted = -1202,
        clientCertificateRejected = -1205,
    };

    // The code is a plain int, so a value without an enumerator is kept unchanged. The detail is
    // added only when present: -1001 with "slow" reads "URL error -1001: slow", and without detail
    // "URL error -1001".
    explicit URLError(int code, const std::string& detail = {})
        : Error("URL error " + std::to_string(code) + (detail.empty() ? "" : ": " + detail)), code_(code) {}

    [[nodiscard]] int code() const { return code_; }

private:
    int code_;
};

} // namespace tandro
