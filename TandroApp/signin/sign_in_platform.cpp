/*
 * Assembles what the sign-in screens need from the platform: a passkey provider, a maker of Google
 * providers and a reader of the computer's name. Each part depends on the services passed in, and
 * a part whose service is absent stays empty. The name is read on the given runner and then kept
 * in state shared by later calls.
 */
#include "TandroApp/signin/sign_in_platform.hpp"

#include "TandroApp/app/app_environment.hpp"
#include "TandroApp/signin/phone_sign_in_model.hpp"
#include "TandroApp/signin/system_google_sign_in.hpp"
#include "TandroApp/signin/system_passkeys.hpp"
#include "base/text/platform_words.hpp"
#include "platform/host_name/host_name.hpp"

namespace tandro {

namespace {

// Seconds the host name is waited for (the system bus call has its own limit of one).
constexpr double hostNameLimit = 3.0;

// Main queue only: the name once read.
struct ReadName {
    std::shared_ptr<platform::HostNaming> system;
    std::shared_ptr<rt::SerialQueue> runner;
    std::optional<std::string> known;
};

rt::Task<std::string> readName(std::shared_ptr<ReadName> read) {
    if (!read->known) {
        // The closure holds its own reference to `system`, so the object stays alive for as long
        // as the read may run.
        auto reading = read->runner->run(rt::secs(hostNameLimit), [system = read->system] {
            return PhoneSignInModel::computerName(*system);
        });
        auto name = co_await std::move(reading);
        // The fallback is remembered as well: after a read without a value, later calls return it
        // at once and don't wait again.
        read->known = name.value_or(text::platformWords("This Mac"));
    }
    co_return *read->known;
}

} // namespace

SignInPlatform makeSignInPlatform(const AppEnvironment& environment, std::shared_ptr<HttpTransport> transport,
                                  SignInServices services) {
    SignInPlatform out;
    if (services.securityKeys)
        out.passkeys = std::make_shared<SystemPasskeys>(
            std::move(services.securityKeys), SystemPasskeys::ownRelyingParties(environment.server));
    // The maker owns copies of both pointers, so it can be called after this function returns, and
    // more than once.
    out.google = [transport, authorization = std::move(services.browserAuthorization)](
                     const std::optional<std::string>& clientID) {
        return std::shared_ptr<GoogleIDTokenSource>(
            SystemGoogleSignIn::make(clientID, transport, authorization));
    };
    // Both are needed; otherwise `computerName` stays an empty function, which callers must test
    // before calling.
    if (services.hostName && services.runner) {
        auto read = std::make_shared<ReadName>(
            ReadName{std::move(services.hostName), std::move(services.runner), {}});
        out.computerName = [read] { return readName(read); };
    }
    return out;
}

} // namespace tandro
