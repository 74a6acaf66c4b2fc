#pragma once

#include "TandroApp/app/app_environment.hpp"
#include "TandroApp/app/app_section.hpp"
#include "TandroApp/app/deep_link.hpp"
#include "TandroApp/app/demo_ledger.hpp"
#include "TandroApp/app/off_main.hpp"
#include "TandroApp/app/personal_store.hpp"
#include "TandroApp/app/space.hpp"
#include "TandroApp/ask/approvals_model.hpp"
#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "TandroApp/home/home_model.hpp"
#include "TandroApp/home/home_session.hpp"
#include "TandroApp/inbox/inbox_model.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "TandroApp/me/me_model.hpp"
#include "TandroApp/products/products_model.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/settings/settings_session.hpp"
#include "TandroApp/signin/sign_in_session.hpp"
#include "TandroApp/till/till_model.hpp"
#include "TandroApp/voice/live_voice_device.hpp"
#include "TandroApp/website/website_model.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/task.hpp"
#include "base/async/task_slot.hpp"
#include "base/observe/observe.hpp"
#include "core/business.hpp"
#include "core/problem.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

namespace platform {
class WebSocketConnector;
}

class APIClient;
class AskVoice;
class BookingsModel;
class BusinessDetailsModel;
class LiveVoiceModel;
struct LoginItems;
class MemoryModel;
class NotificationSettingsModel;
class PrivacyDataModel;
class SettingsModel;
class SettingsStore;
class TeamModel;

/// The one root model of the application: whether anybody is signed in, who, their businesses, the current
/// space and its sections, and one instance of each feature model per business. Main thread only; made once
/// by the launch code and handed to every view.
class SessionModel final : public rt::Observable,
                           public HomeSession,
                           public SettingsSession,
                           public SignInSession,
                           public std::enable_shared_from_this<SessionModel> {
public:
    enum class Phase { starting, signedOut, signedIn };

    /// The tab of a phone-sized layout; the desktop screens do not read it.
    struct PhoneTab {
        enum class Kind { mine, home, inbox, sell, more };
        Kind kind = Kind::home;
        /// The section of `mine`.
        std::optional<AppSection> section{};

        static PhoneTab mine(AppSection s) { return {Kind::mine, s}; }
        static PhoneTab of(Kind k) { return {k, std::nullopt}; }
        bool operator==(const PhoneTab&) const = default;
    };

    /// Seconds a keychain call is waited for.
    static constexpr double keychainLimit = 5.0;

    /// Decides the phase at once when the client's token store loads instantly; otherwise `start()` reads it.
    static std::shared_ptr<SessionModel> make(AppEnvironment environment, std::shared_ptr<APIClient> client,
                                              std::shared_ptr<SettingsStore> defaults,
                                              std::shared_ptr<TodayCaching> todayCache,
                                              app::OffMainRunners runners);

    const AppEnvironment environment;
    const std::shared_ptr<APIClient> client;
    const std::shared_ptr<SettingsStore> defaults;

    rt::Prop<Phase> phase{Phase::starting};
    rt::Prop<std::optional<StoredSession>> person{};
    rt::Prop<std::vector<Business>> businesses{};
    rt::Prop<Space> space{Space::me()};
    /// The service ended the signed-in session; the sign-in-again sheet shows while it is true.
    rt::Prop<bool> sessionEnded{false};
    /// Every write tells: opening Ask while it is open brings it to the front again.
    rt::Prop<bool> askOpen{false, rt::Notify::everyWrite};
    rt::Prop<std::vector<AppSection>> sections{std::vector<AppSection>{AppSection::home}};
    rt::Prop<AppSection> section{AppSection::home};
    rt::Prop<PhoneTab> tab{PhoneTab::of(PhoneTab::Kind::home)};
    rt::Prop<bool> approvalsOpen{false};
    /// The code of another computer's sign-in waiting for approval.
    rt::Prop<std::optional<std::string>> approvingComputer{};
    // The machine's devices the feature models use, set by the composition root.
    /// Asked before money moves; handed to the models that move money. Without an owner check it answers no.
    std::shared_ptr<MoneyConfirming> confirm = std::make_shared<DeviceOwnerConfirm>(nullptr);
    /// Opens the live voice sockets of the businesses' Ask models; without one they have no live voice.
    std::shared_ptr<platform::WebSocketConnector> voiceConnector;
    /// The live voice's microphone and speaker.
    LiveVoiceDevice::Options voiceAudio;
    /// Makes the Ask models' dictation; none: dictation is unavailable.
    AskModel::DictationMaker dictation;
    /// The one card-payments coordinator the till models share; without one the first till makes one
    /// without a kit.
    std::shared_ptr<CardPayments> cards;
    /// The network monitor the till models share; this one does not watch.
    std::shared_ptr<Connectivity> connectivity = std::make_shared<Connectivity>();
    /// Reads and writes the products' pictures; none: no picture can be prepared or drawn.
    std::shared_ptr<platform::ImageCodec> images;
    /// Loads the product photos the business website serves; none: only photos held here show.
    std::shared_ptr<HttpTransport> photoTransport;
    /// The login item the settings form switches; none: opening at login reads as off and cannot change.
    std::shared_ptr<LoginItems> loginItems;
    /// A refresh runs while no business is known yet.
    rt::Prop<bool> loading{false};
    /// Why the last refresh failed.
    rt::Prop<std::optional<Problem>> problem{};
    /// Notifies on every assignment; nothing assigns it on this client.
    rt::Prop<std::shared_ptr<RegisterSession>> register_{nullptr, rt::Notify::everyWrite};
    /// The person's reminders, the one store Home and Me both show and change; cleared at sign-out.
    const std::shared_ptr<app::PersonalStore> personal;
    const std::shared_ptr<HomeModel> home;

    // Lifecycle.
    /// Restores the stored session while the phase is still `starting`.
    rt::Task<void> start();
    /// Takes the session of a finished sign-in and makes it current.
    rt::Task<void> signedIn(StoredSession session) override;
    /// Reloads the person and their businesses, keeps the space valid, probes the sections, loads Home.
    rt::Task<void> refresh() override;
    /// Recomputes the sections of the current space.
    rt::Task<void> loadSections();
    /// Refreshes every `seconds` until cancelled; one loop per session.
    rt::Task<void> keepFresh(double seconds);
    /// The service refused the signed-in session (a 401).
    void serverEndedSession();
    /// Signs out of this device or of every device, then forgets everything.
    rt::Task<void> signOut(bool everywhere) override;
    /// `signOut` started from a menu: at most one runs, a newer choice replaces it.
    void signOutSoon(bool everywhere);
    void signInAsSomeoneElse();
    /// Waits (blocking, at most `limit`) until the keychain calls handed off so far have ended; false at the
    /// limit. For quitting: a signed-out credential must not stay behind.
    bool finishKeychainWork(rt::Duration limit);

    // Spaces, links and pages.
    [[nodiscard]] std::optional<Business> currentBusiness() const override;
    [[nodiscard]] std::string firstName() const override;
    void switchTo(Space space);
    /// Follows a link; returns a page the caller opens in the browser.
    std::optional<std::string> open(const DeepLink& link);
    /// The address of a web-app page on the configured server; an order, invoice or inbox page goes through
    /// "/open" inside the current business.
    [[nodiscard]] std::string webPage(const std::string& path) const override;

    // What Home asks of the session.
    [[nodiscard]] bool gettingBusinesses() const override { return loading.get(); }
    [[nodiscard]] std::optional<Problem> refreshProblem() const override { return problem.get(); }
    [[nodiscard]] bool shows(AppSection section) const override;
    rt::Task<void> reloadHome() override;
    void showSection(AppSection to) override { section = to; }
    void showApprovals() override { approvalsOpen = true; }

    // What the settings screens ask of the session.
    [[nodiscard]] std::shared_ptr<APIClient> serviceClient() const override { return client; }
    [[nodiscard]] const AppEnvironment& appEnvironment() const override { return environment; }
    [[nodiscard]] Space currentSpace() const override { return space.get(); }
    [[nodiscard]] std::optional<StoredSession> signedInPerson() const override { return person.get(); }
    void showAsk() override { askOpen = true; }
    std::shared_ptr<SettingsModel> settingsModel() override;
    [[nodiscard]] std::shared_ptr<Connectivity> networkState() const override { return connectivity; }
    std::shared_ptr<NotificationSettingsModel> notificationSettingsModel() override;
    std::shared_ptr<BusinessDetailsModel> businessDetailsModel() override;
    std::shared_ptr<TeamModel> teamModel() override;
    std::shared_ptr<PrivacyDataModel> privacyDataModel() override;
    std::shared_ptr<MemoryModel> memoryModel(bool personal) override;

    // Feature models of the current space, made on first use and kept until `forget()`.
    std::shared_ptr<AskModel> askModel();
    /// The live voice of the current space's Ask model; none in the personal space or without a connector.
    std::shared_ptr<LiveVoiceModel> liveVoiceModel();
    /// The same as the Ask screen shows it.
    std::shared_ptr<AskVoice> askVoice();
    std::shared_ptr<ApprovalsModel> approvalsModel() override;
    std::shared_ptr<InboxModel> inboxModel();
    void showInboxNeedingReply() override;
    std::shared_ptr<SalesModel> salesModel() override;
    void showSalesTab(std::string_view tab) override;
    std::shared_ptr<BookingsModel> bookingsModel();
    std::shared_ptr<CustomersModel> customersModel();
    std::shared_ptr<ProductsModel> productsModel();
    std::shared_ptr<WebsiteModel> websiteModel();
    std::shared_ptr<MarketingModel> marketingModel();
    std::shared_ptr<MeModel> meModel();
    /// None without a current business.
    std::shared_ptr<TillModel> tillModel();

    /// Demo mode for the rest of the process, with these businesses and day.
    void setForDemo(std::vector<Business> businesses, std::optional<TodayOverviewResponse> today);
    [[nodiscard]] bool isDemo() const { return demo_.peek(); }
    /// Whether a pending business of a link waits for the business list (read by tests).
    [[nodiscard]] const std::optional<std::string>& pendingOrg() const { return pendingOrg_.peek(); }

    SessionModel(AppEnvironment environment, std::shared_ptr<APIClient> client,
                 std::shared_ptr<SettingsStore> defaults, std::shared_ptr<TodayCaching> todayCache,
                 app::OffMainRunners runners);
    ~SessionModel();
    SessionModel(const SessionModel&) = delete;
    SessionModel& operator=(const SessionModel&) = delete;

private:
    template <class M> using Models = std::map<std::string, std::shared_ptr<M>>;

    void forget();
    /// Drops every model of the person (not the till models) and clears Home.
    void dropPersonalModels();
    void setClientOrg();
    rt::Task<void> withTokens(std::function<void(TokenStoring&)> work);
    [[nodiscard]] std::string modelKey() const;
    [[nodiscard]] std::optional<std::string> modelOrg() const;
    [[nodiscard]] std::string currencyForModels() const;
    [[nodiscard]] std::string timeZoneForModels() const;
    void fillHomeFromDemo();
    /// In demo: waits for the next turn of the demo's day (17:00, when Home shows the next day, and
    /// midnight, when the clock's day changes), then turns it.
    void awaitDemoDay();
    static rt::Task<void> turningDemoDays(std::weak_ptr<SessionModel> weak);
    [[nodiscard]] rt::Duration untilDemoDayTurns() const;
    /// Every dated section of the demo moves to the day of now at once: Home, Bookings, Sales with its
    /// reports, Customers, Marketing, Website, the Inbox and Me (its reminders, notes and calendar). What the
    /// person did stays done, and each open item is taken again from its section's new list.
    void turnDemoDay();
    /// In demo: every reader's balances, overdue counts and day's takings again, of the ledger's moment and
    /// payments (after a payment or a refresh), leaving the rest of each section as it is.
    void showDemoFigures();

    app::OffMainRunners runners_;
    rt::TaskSlot signingOut_;
    rt::TaskSlot demoDayTurns_;
    Models<AskModel> askModels_;
    Models<LiveVoiceModel> voiceModels_;
    Models<ApprovalsModel> approvalModels_;
    Models<BookingsModel> bookingModels_;
    Models<SalesModel> salesModels_;
    Models<CustomersModel> customerModels_;
    Models<ProductsModel> productModels_;
    Models<MarketingModel> marketingModels_;
    Models<WebsiteModel> websiteModels_;
    Models<InboxModel> inboxModels_;
    std::shared_ptr<MeModel> me_;
    std::shared_ptr<SettingsModel> settings_;
    Models<NotificationSettingsModel> notificationSettingsModels_;
    Models<BusinessDetailsModel> businessDetailsModels_;
    Models<TeamModel> teamModels_;
    Models<PrivacyDataModel> privacyDataModels_;
    Models<MemoryModel> memoryModels_;
    std::shared_ptr<MemoryModel> personalMemory_;
    Models<TillModel> tillModels_;

    rt::Prop<std::optional<std::string>> pendingOrg_{};
    rt::Prop<bool> demo_{false};
    rt::Prop<std::optional<TodayOverviewResponse>> demoToday_{};
    /// When the demo's sections were last dated.
    WallTime demoDatedAt_{};
    /// In demo: the one record of what the person did and of the moment the figures are of, which every
    /// demo reader takes.
    std::shared_ptr<demo::Ledger> demoLedger_ = std::make_shared<demo::Ledger>();
    rt::Prop<bool> keepingFresh_{false};
    rt::Prop<bool> refreshing_{false};
    /// Counts sign-ins and sign-outs, so that an answer for an earlier person is recognised as late.
    std::uint64_t generation_ = 0;
    /// The token store was in memory at creation (no keychain behind it).
    bool tokensInstant_ = false;
};

} // namespace tandro
