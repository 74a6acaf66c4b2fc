/*
 * Runs the restart offer from both sides. In the stuck program, offer polls an alert made by
 * spawnAlert, which starts a helper with alertArguments; in the helper, runAlert shows the box and
 * returns the status that ProcessAlert later reads. After a yes, relaunchArguments hands the old
 * process id to the new instance, whose waitForPrevious takes it. The process id and the exit
 * status are all that these processes exchange here beyond their arguments.
 */
#include "TandroDesktop/hang/hang_recovery.hpp"

#include "TandroDesktop/hang/hang_watch.hpp"
#include "TandroDesktop/launch_options.hpp"

#include "base/error.hpp"
#include "platform/process/program_start.hpp"
#include "ui/qt/desktop/window_fit.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"

#include <QEventLoop>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tandro {

namespace {

// Starts `arguments[0]` with the rest, as every program is started; its id, or none.
std::optional<pid_t> start(const std::vector<std::string>& arguments) {
    // The range below begins at the second element, so the list must hold at least the program.
    if (arguments.empty())
        return std::nullopt;
    try {
        return platform::startProgram(arguments.front(), {arguments.begin() + 1, arguments.end()},
                                      platform::ProgramLookup::exact);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The helper process: its exit status is the answer.
class ProcessAlert final : public HangRecovery::Alert {
public:
    explicit ProcessAlert(pid_t pid) : pid_(pid) {}
    ~ProcessAlert() override {
        // Dropping the alert while the helper runs ends the helper too, so no box is left on
        // screen without anyone to read its answer.
        if (pid_ > 0)
            cancel();
    }
    std::optional<bool> poll() override {
        // Once the helper has been reaped, later polls repeat the stored answer instead of waiting
        // again.
        if (pid_ <= 0)
            return answer_;
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        // With WNOHANG, 0 means the helper is still running; a failed wait gives -1 and goes on to
        // count as "Wait".
        if (done == 0)
            return std::nullopt;
        // A reaped id may be given to another process, so it is forgotten at once and cancel
        // cannot signal a stranger.
        pid_ = -1;
        // Only a normal exit with status 10 is a restart; a helper killed by a signal or ended
        // with another status gives false.
        answer_ = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == HangRecovery::restartStatus;
        return answer_;
    }
    void cancel() override {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        // Blocks until the helper has gone, which also keeps it from staying behind as a zombie.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        answer_ = false;
    }

private:
    // Above 0 while the helper is still to be reaped, -1 afterwards.
    pid_t pid_;
    bool answer_ = false;
};

} // namespace

std::string HangRecovery::header(const std::string& appName) {
    return appName + " stopped responding";
}

std::string HangRecovery::message() {
    return "It hasn\u2019t answered for a few seconds. You can restart it now; what you\u2019ve already "
           "saved is "
           "kept. Or wait a little longer.";
}

std::string HangRecovery::restartButton(const std::string& appName) {
    return "Restart " + appName;
}

bool HangRecovery::offer(const std::string& appName, const HangWatch& watch,
                         const std::function<void()>& beforeRestart, const Hooks& hooks) {
    auto alert = hooks.show ? hooks.show(appName) : nullptr;
    if (!alert)
        return false;
    for (;;) {
        // The wait comes first, so an answer is looked for a second after the alert appears at the
        // earliest.
        hooks.wait(rt::secs(1));
        // The answer is read before the watch: if the person chose Restart in the same second in
        // which the main thread came back, the restart still happens.
        if (auto answer = alert->poll()) {
            if (!*answer)
                return false;
            if (beforeRestart)
                beforeRestart();
            // The line after this is reached only with a hook that returns, since relaunch itself
            // ends the process.
            hooks.relaunch();
            return true;
        }
        if (watch.mainIsResponding()) {
            alert->cancel();
            return false;
        }
    }
}

std::vector<std::string> HangRecovery::alertArguments(const std::string& program, const std::string& appName,
                                                      bool hadKeyboard) {
    std::vector<std::string> out = {program, std::string(alertFlag), appName};
    if (!hadKeyboard)
        out.emplace_back(quietFlag);
    return out;
}

std::unique_ptr<HangRecovery::Alert> HangRecovery::spawnAlert(const std::string& program,
                                                              const std::string& appName, bool hadKeyboard) {
    const auto pid = start(alertArguments(program, appName, hadKeyboard));
    if (!pid)
        return nullptr;
    return std::make_unique<ProcessAlert>(*pid);
}

std::unique_ptr<QMessageBox> HangRecovery::alertBox(const std::string& appName) {
    const QString title = QString::fromStdString(header(appName));
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, title);
    box->setInformativeText(QString::fromStdString(message()));
    QPushButton* restart =
        box->addButton(QString::fromStdString(restartButton(appName)), QMessageBox::AcceptRole);
    QPushButton* wait = box->addButton(QStringLiteral("Wait"), QMessageBox::RejectRole);
    box->setDefaultButton(restart);
    // Escape and closing the window count as Wait, so dismissing the box does not restart
    // anything.
    box->setEscapeButton(wait);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The window manager's title bar is as wide as the box: the box leaves room for its whole title.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(
            new QSpacerItem(ui::qt::titleRoom(*box, title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int HangRecovery::runAlert(const std::string& appName, bool hadKeyboard) {
    const auto box = alertBox(appName);
    // In front all the same (it stays on top), but without the keyboard of another program: its Restart is
    // the default, which a Return meant for that program would answer.
    if (!hadKeyboard)
        ui::qt::startIsNoAsk();
    // The helper's only window: nothing of it to block, and a modal one is given the keyboard as it maps.
    box->setWindowModality(Qt::NonModal);
    // The keyboard setup is done before show, because it concerns how the window first appears.
    ui::qt::keyboardOnShow(*box);
    // show returns at once, so this loop does the waiting; it is connected before the box is
    // shown.
    QEventLoop answered;
    QObject::connect(box.get(), &QDialog::finished, &answered, &QEventLoop::quit);
    box->show();
    if (!hadKeyboard)
        ui::qt::markForAttention(*box);
    answered.exec();
    // The default button is Restart. The other status, 1, differs from restartStatus, so poll
    // reads it as false.
    return box->clickedButton() == box->defaultButton() ? restartStatus : 1;
}

std::vector<std::string> HangRecovery::relaunchArguments(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         pid_t pid) {
    // With old arguments {app, -TandroRelaunchAfter, 41, x} and pid 57, the result is {app,
    // -TandroRelaunchAfter, 57, x}: repeated restarts do not pile up flags.
    std::vector<std::string> out = {program, std::string(relaunchFlag), std::to_string(pid)};
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == relaunchFlag) {
            // If the flag is the last argument, this steps past the end and the loop simply stops.
            ++i; // and its value
            continue;
        }
        // The person asked for the restart: it is no start at login.
        if (arguments[i] == LaunchOptions::atLoginOption)
            continue;
        out.push_back(arguments[i]);
    }
    return out;
}

// Leaves by _exit, which runs no exit handlers or static destructors; those could wait on the
// stuck main thread. Whatever must be sent or written has to be done before, in offer's
// beforeRestart.
void HangRecovery::relaunch(const std::vector<std::string>& arguments) {
    (void)start(arguments);
    ::_exit(0);
}

void HangRecovery::waitForPrevious(pid_t pid, rt::Duration limit) {
    // The steady clock keeps both bounds right when the system time is changed during the wait.
    const auto start = std::chrono::steady_clock::now();
    const auto atLeast = start + std::chrono::seconds(1);
    const auto atMost = start + limit;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // Signal 0 only asks whether the process exists. Other errors, such as EPERM, mean that it
        // does, and ids of 0 or below would address process groups, so they count as gone without
        // a call.
        const bool gone = pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
        // With a limit of 5 seconds, a process gone after 0.2 s ends the wait at about 1 s, and
        // one that stays ends it at about 5 s.
        if ((gone && now >= atLeast) || now >= atMost)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace tandro
