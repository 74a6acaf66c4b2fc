#include "TandroApp/app/browser.hpp"

#include "api/client/url_encoding.hpp"
#include "base/async/executor.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace tandro {

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// Whether a launch is queued or running: one at a time.
struct Browser::MailLaunch {
    std::atomic<bool> busy = false;
};

Browser::Browser(std::shared_ptr<platform::Workspace> workspace, std::shared_ptr<app::OffMain> runner,
                 Unopened unopened)
    : workspace_(std::move(workspace)), runner_(std::move(runner)), unopened_(std::move(unopened)),
      mail_(std::make_shared<MailLaunch>()) {}

bool Browser::accepts(std::string_view url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed)
        return false;
    const std::string_view scheme = parsed->scheme();
    if (equalsIgnoringAsciiCase(scheme, "https"))
        return true;
    // Any other scheme to "localhost" would let file: and the like through; only a local web server passes.
    // The host is read as written (percent-escapes left as they are), so an escaped "localhost" is refused.
    return equalsIgnoringAsciiCase(scheme, "http") && parsed->has_authority() &&
           parsed->host_type() == boost::urls::host_type::name &&
           equalsIgnoringAsciiCase(parsed->encoded_host(), "localhost");
}

void Browser::open(std::string_view url, std::string_view purpose) const {
    if (!accepts(url))
        return;
    runner_->send([workspace = workspace_, unopened = unopened_, quitting = quitting_,
                   link = std::string(url), purpose = std::string(purpose)] {
        openNow(*workspace, link, [unopened, quitting, link, purpose](bool opened) {
            if (opened || !unopened || *quitting)
                return;
            rt::mainQueue().post([unopened, quitting, link, purpose] {
                if (!*quitting)
                    unopened(link, purpose);
            });
        });
    });
}

void Browser::compose(std::string_view text) const {
    std::string link = "mailto:?body=" + percentEncode(text, urlQueryValueAllowed());
    runner_->send([workspace = workspace_, link = std::move(link)] { workspace->open(link); });
}

rt::Task<std::optional<bool>> Browser::openMail() const {
    return launchMail(workspace_, runner_, mail_);
}

rt::Task<std::optional<bool>> Browser::launchMail(std::shared_ptr<platform::Workspace> workspace,
                                                  std::shared_ptr<app::OffMain> runner,
                                                  std::shared_ptr<MailLaunch> mail) {
    bool idle = false;
    if (!mail->busy.compare_exchange_strong(idle, true))
        co_return std::nullopt;
    // Each launch has a ticket of its own, so that a launch given up is told apart from the next one.
    enum Ticket { queued, begun, givenUp };
    auto ticket = std::make_shared<std::atomic<int>>(queued);
    // The caller stops waiting (at the limit, or cancelled): a launch that has not begun never will.
    struct GiveUp {
        std::shared_ptr<std::atomic<int>> ticket;
        std::shared_ptr<MailLaunch> mail;
        ~GiveUp() {
            int waiting = queued;
            if (ticket->compare_exchange_strong(waiting, givenUp))
                mail->busy = false;
        }
    };
    const GiveUp giveUp{ticket, mail};
    auto starting = runner->run(mailLimit, [workspace, mail, ticket] {
        int waiting = queued;
        if (!ticket->compare_exchange_strong(waiting, begun))
            return false;
        struct Ended {
            MailLaunch& mail;
            ~Ended() { mail.busy = false; }
        } const ended{*mail};
        return workspace->startHandler("mailto");
    });
    co_return co_await std::move(starting);
}

void Browser::openNow(platform::Workspace& workspace, const std::string& url,
                      std::function<void(bool opened)> ended) {
    const auto browser = workspace.applicationToOpen(probe);
    if (browser && *browser != workspace.ownApplication() && workspace.open(url, *browser)) {
        ended(true);
        return;
    }
    // No browser of the desktop's database (or it would not start): the plain opener may still know one.
    workspace.open(url, std::move(ended));
}

} // namespace tandro
