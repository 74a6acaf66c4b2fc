#pragma once

#include <string>
#include <vector>

namespace tandro::test {

/// What customers, the assistant and the owner write in the original platform's words: values that a view
/// shows exactly as they came.
inline const std::vector<std::string>& platformWordValues() {
    static const std::vector<std::string> values{
        "I use macOS and Finder",
        "Finder\u2019s fee is $20",
        "Touch ID failed on my phone",
        "Hi, this Mac is slow",
        "Press Command K",
        "Ask about \u2318 keys",
        "Mac Finder",
    };
    return values;
}

} // namespace tandro::test
