/*
 * Sends one report with a single libcurl handle and answers by the HTTP status.
 */
#include "TandroDesktop/crash/crash_upload.hpp"

#include "api/client/curl_library.hpp"

#include <memory>

namespace tandro {

bool postCrashReport(const std::string& destination, const std::string& body) {
    if (!destination.starts_with("https://"))
        return false;
    const auto cleanup = [](CURL* handle) { curl_easy_cleanup(handle); };
    std::unique_ptr<CURL, decltype(cleanup)> curl(curl_easy_init(), cleanup);
    if (!curl)
        return false;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl.get(), CURLOPT_URL, destination.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    // The size is given so that the body is not measured up to its first zero byte; libcurl reads
    // body in place, so it must live until the call ends.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
    // Keeps libcurl from using signals for its timeouts, which other threads would feel.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // The answer's text is dropped; returning less than was given would abort the transfer.
    curl_easy_setopt(
        curl.get(), CURLOPT_WRITEFUNCTION,
        +[](char*, size_t size, size_t count, void*) -> size_t { return size * count; });
    const CURLcode result = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    return result == CURLE_OK && status >= 200 && status < 300;
}

} // namespace tandro
