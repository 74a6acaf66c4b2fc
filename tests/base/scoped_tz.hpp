#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// $TZ set for a while, put back as it was at the end (and the C library told).
class ScopedTz {
public:
    ScopedTz() {
        if (const char* before = std::getenv("TZ"))
            saved_ = before;
    }
    ~ScopedTz() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;
    void set(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};
