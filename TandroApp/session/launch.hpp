#pragma once

#include "TandroApp/app/app_environment.hpp"
#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/app/off_main.hpp"
#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/ask/proposal.hpp"
#include "TandroApp/home/home_model.hpp"
#include "TandroApp/voice/live_voice_device.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/time.hpp"
#include "core/business.hpp"
#include "platform/image/image_codec.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class CardPayments;
class Connectivity;
class HttpTransport;
class SessionModel;
struct LoginItems;
class SettingsStore;
class TokenStoring;
struct AskTurn;
namespace platform {
class OwnerChecking;
class SecretStore;
class WebSocketConnector;
} // namespace platform

/// The machine's devices the session's feature models use (the composition root's).
struct SessionDevices {
    /// The owner check money confirmations ask (none: they answer no).
    std::shared_ptr<platform::OwnerChecking> ownerCheck;
    /// Opens the live voice sockets (the normal start only).
    std::shared_ptr<platform::WebSocketConnector> webSockets;
    LiveVoiceDevice::Options voiceAudio;
    AskModel::DictationMaker dictation;
    /// The card-payments coordinator and the network monitor of the till models (none: the session's own).
    std::shared_ptr<CardPayments> cards;
    std::shared_ptr<Connectivity> connectivity;
    /// The products' pictures (none: no picture can be prepared or drawn).
    std::shared_ptr<platform::ImageCodec> images;
    /// The login item the settings form switches (none: it reads as off and cannot change).
    std::shared_ptr<LoginItems> loginItems;
};

/// What the launch code builds the session from: the platform's pieces of the composition root.
struct LaunchServices {
    /// The keychain's store (the normal start only).
    std::shared_ptr<platform::SecretStore> secrets;
    std::shared_ptr<HttpTransport> transport;
    /// Where defaults suites live ($XDG_CONFIG_HOME/tandro).
    std::filesystem::path configFolder;
    /// Where the day cache lives.
    std::filesystem::path cacheFolder;
    app::OffMainRunners runners;
    SessionDevices devices{};
};

/// How the one session of the process is built: a normal start on the keychain, or in development builds one
/// of the launch modes (`-TandroLaunch signedIn`, `demo`, `freeze`) with its demo data and open target.
struct Launch {
    /// The placeholder session of the launch modes (not a real credential) and its device id.
    static const StoredSession& launchCheckSession();
    static constexpr std::string_view launchDeviceId = "test-device";
    static constexpr std::string_view launchCheckSuite = "tandro.launch-check";
    static constexpr std::string_view demoSuite = "tandro.demo";
    static constexpr std::string_view demoSuggestions[] = {"Who\u2019s waiting on a reply?",
                                                           "How much did we make this week?"};

    enum class Mode { normal, signedIn, demo, freeze };

    /// The mode the arguments ask for; always normal outside development builds.
    static Mode mode(const AppEnvironment& environment, const std::vector<std::string>& arguments);
    static std::shared_ptr<SessionModel> session(const AppEnvironment& environment,
                                                 const std::vector<std::string>& arguments,
                                                 std::shared_ptr<SettingsStore> defaults,
                                                 LaunchServices services);

    /// The argument after the first occurrence of `flag`, or none.
    static std::optional<std::string> value(std::string_view flag, const std::vector<std::string>& arguments);
    /// The defaults suite of that name in the folder; the given defaults when the name is not made of
    /// letters, digits, ".", "_" and "-" only, or the suite cannot be opened. It writes its file the way the
    /// given defaults do (behind the changes, with their writer).
    static std::shared_ptr<SettingsStore> suite(const std::filesystem::path& folder, std::string_view name,
                                                std::shared_ptr<SettingsStore> fallback);

    static const std::vector<Business>& demoBusinesses();
    /// The demo business's proposal waiting for the person's OK (the first business's without one).
    static const std::optional<Proposal>& demoProposal(demo::Story story = demo::Story::bikeShop);
    /// A demo business's day overview and the bookings of its day, which its Bookings shows too.
    static std::optional<TodayOverviewResponse> demoToday(rt::WallTime now, const std::string& zone,
                                                          demo::Story story = demo::Story::bikeShop,
                                                          const demo::Payments& paid = {});
    static std::vector<DayBooking> demoDay(rt::WallTime now, const std::string& zone,
                                           demo::Story story = demo::Story::bikeShop);
    static std::vector<AskTurn> demoTurns(const Proposal& proposal);

    /// Applies a `-TandroOpen` target of the demo modes; an unknown target does nothing.
    static void applyOpenTarget(const std::shared_ptr<SessionModel>& session, const std::string& target);
    /// The targets `-TandroOpen` knows.
    static const std::vector<std::string_view>& openTargets();
};

} // namespace tandro
