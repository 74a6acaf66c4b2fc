#pragma once

#include "platform/oauth/browser_authorization.hpp"

namespace tandro::platform {

/// Answers with a scripted query (or error) and remembers the page it was asked to open.
class FakeBrowserAuthorization final : public BrowserAuthorization {
public:
    std::string redirectURI = "http://127.0.0.1:5555";
    /// The answer; by default the state it was given and a code.
    std::function<QueryList(const std::string& state)> answer = [](const std::string& state) {
        return QueryList{{"state", state}, {"code", "code-1"}};
    };
    std::vector<std::string> pages;
    std::vector<std::string> states;

    rt::Task<QueryList> authorize(std::function<std::string(const std::string&)> pageFor, std::string state,
                                  rt::Duration) override {
        pages.push_back(pageFor(redirectURI));
        states.push_back(state);
        co_return answer(state);
    }
};

} // namespace tandro::platform
