// links: tandro_TandroApp tandro_ui_qt tandro_ui tandro_api tandro_base tandro_base_async_qt Qt6::Widgets
#include <benchmark/benchmark.h>

#include "TandroApp/ask/ask_view.hpp"
#include "TandroApp/inbox/conversation_view.hpp"
#include "TandroApp/inbox/inbox_model.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "bench/support/bench_client.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <valgrind/callgrind.h>
#include <valgrind/valgrind.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// A key typed into a composer on the Qt renderer (offscreen), from the key event to the widgets settled and
// painted: the Ask panel beside a chat of 0, 8 and 50 turns, the chat of 8 inside the edge the desktop's Ask
// panel gives it, and an Inbox reply beside a conversation of 200 messages. Each key is a letter or the
// backspace that takes it away again, after a first letter (in the Inbox also from an empty reply, the key
// that starts or clears it). "ms" is processor time per key, "goal" that over 5 ms (below 1 meets it);
// "bodies" and "widgets" count the view bodies evaluated and the node widgets synced per key. Under callgrind
// (`valgrind --tool=callgrind --collect-atstart=no`) only the keys are collected: the instructions per key
// are the total over the keys typed.

namespace {

using namespace tandro;

QApplication& app() {
    static QApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_composer_key";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        static rt::qt::QtMainExecutor mainQueue;
        mainQueue.install();
        return a;
    }();
    return *instance;
}

// Under callgrind a key costs some fifty times more: fewer of them.
int keysPerRun() {
    return RUNNING_ON_VALGRIND ? 10 : 200;
}

double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void settle(ui::qt::ViewHost& host) {
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!host.flushPending() && !host.tree().pending())
            break;
    }
    QCoreApplication::processEvents();
}

QWidget* editorOf(ui::qt::ViewHost& host, const std::string& testId) {
    ui::qt::NodeView* v = host.findTestId(testId);
    if (!v)
        return nullptr;
    if (auto* line = v->findChild<QLineEdit*>())
        return line;
    return v->findChild<QPlainTextEdit*>();
}

// Types into the field of `testId` as the state's iterations say, and reports per key. `fromEmpty`: each key
// takes the field from empty to a letter or back (the key that starts or clears a reply).
void typeKeys(benchmark::State& state, ui::qt::ViewHost& host, const std::string& testId,
              bool fromEmpty = false) {
    host.resize(520, 760);
    host.show();
    QApplication::setActiveWindow(&host);
    settle(host);
    QWidget* editor = editorOf(host, testId);
    if (!editor) {
        state.SkipWithError("no composer field");
        return;
    }
    editor->setFocus(Qt::OtherFocusReason);
    settle(host);
    // The first keys bring what a field shows once it holds text (Send enabled) and leave a letter in it, so
    // that the keys measured type on in a word.
    for (int i = 0; i < (fromEmpty ? 6 : 5); ++i) {
        QKeyEvent press(QEvent::KeyPress, i % 2 ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                        i % 2 ? QString() : QStringLiteral("a"));
        QCoreApplication::sendEvent(editor, &press);
        settle(host);
    }
    const std::uint64_t bodies = host.tree().evaluations();
    const std::uint64_t widgets = host.context().widgetSyncs;
    double cpu = 0;
    int keys = 0;
    tandro::bench::GoalClock clock(state, 5);
    for (auto _ : state) {
        const bool letter = keys % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_W : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("w") : QString());
        QKeyEvent release(QEvent::KeyRelease, letter ? Qt::Key_W : Qt::Key_Backspace, Qt::NoModifier,
                          letter ? QStringLiteral("w") : QString());
        const double before = processMs();
        clock.time([&] {
            CALLGRIND_TOGGLE_COLLECT;
            QCoreApplication::sendEvent(editor, &press);
            QCoreApplication::sendEvent(editor, &release);
            settle(host);
            CALLGRIND_TOGGLE_COLLECT;
        });
        cpu += processMs() - before;
        ++keys;
    }
    const double n = keys > 0 ? keys : 1;
    state.counters["cpu_ms"] = cpu / n;
    state.counters["bodies"] = static_cast<double>(host.tree().evaluations() - bodies) / n;
    state.counters["widgets"] = static_cast<double>(host.context().widgetSyncs - widgets) / n;
}

std::shared_ptr<AskModel> askModel(int turns) {
    auto model =
        std::make_shared<AskModel>(bench::signedInClient(), "org-1", std::make_shared<FixedConfirm>(true));
    model->gate = AskModel::Gate{AskModel::Gate::ready{}};
    const AskTurn demo = Launch::demoTurns(*Launch::demoProposal()).front();
    std::vector<AskTurn> all;
    for (int i = 0; i < turns; ++i) {
        AskTurn t = demo;
        t.id = "turn-" + std::to_string(i);
        t.question = "Who paid us yesterday " + std::to_string(i) + "?";
        t.reply = "**Three** customers paid `$1,240` yesterday; the largest was the *bakery* order.";
        all.push_back(std::move(t));
    }
    model->turns = std::move(all);
    return model;
}

void BM_KeyInAskComposer(benchmark::State& state) {
    app();
    auto model = askModel(static_cast<int>(state.range(0)));
    ui::qt::ViewHost host(ui::Environment{}, log::Logger("app.tandro.desktop", "bench"), nullptr,
                          &kit::resolve);
    host.mount(AskView{model, [](std::string p) { return "https://app.example.com" + p; }});
    typeKeys(state, host, "composer-field");
}
BENCHMARK(BM_KeyInAskComposer)
    ->Arg(0)
    ->Arg(8)
    ->Arg(50)
    ->Iterations(keysPerRun())
    ->Unit(benchmark::kMillisecond);

// The chat as the desktop's Ask panel shows it, inside the edge it keeps over the windows beneath it: a key
// draws the composer again, not the whole chat under the edge.
void BM_KeyInAskChatWithItsEdge(benchmark::State& state) {
    app();
    auto model = askModel(static_cast<int>(state.range(0)));
    ui::qt::ViewHost host(ui::Environment{}, log::Logger("app.tandro.desktop", "bench"), nullptr,
                          &kit::resolve);
    ui::Node chat = AskView{model, [](std::string p) { return "https://app.example.com" + p; }};
    chat.border(ui::Color(ui::role::border), 1);
    host.mount(std::move(chat));
    typeKeys(state, host, "composer-field");
}
BENCHMARK(BM_KeyInAskChatWithItsEdge)->Arg(8)->Iterations(keysPerRun())->Unit(benchmark::kMillisecond);

std::shared_ptr<ConversationModel> conversation(int messages) {
    auto model =
        std::make_shared<ConversationModel>("t-1", std::string("org-1"), bench::signedInClient(), [] {});
    model->zone = TimeZone("America/Toronto");
    model->locale = text::Locale("en_US");
    auto response = InboxDemo::conversation("t-1", demo::Story::bikeShop);
    if (!response)
        return model;
    const auto sample = response->messages;
    response->messages.clear();
    for (int i = 0; i < messages; ++i) {
        auto m = sample.at(static_cast<std::size_t>(i) % sample.size());
        m.id = "m" + std::to_string(i);
        m.body = "Message " + std::to_string(i) + ": could the fitting move to Saturday afternoon?";
        response->messages.push_back(std::move(m));
    }
    model->conversation = std::move(response);
    return model;
}

void BM_KeyInInboxReply(benchmark::State& state) {
    app();
    auto model = conversation(static_cast<int>(state.range(0)));
    ui::qt::ViewHost host(ui::Environment{}, log::Logger("app.tandro.desktop", "bench"), nullptr,
                          &kit::resolve);
    host.mount(ConversationView{model, true, false});
    typeKeys(state, host, "reply-box", state.range(1) != 0);
}
// The second argument: keys that start and clear the reply.
BENCHMARK(BM_KeyInInboxReply)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Iterations(keysPerRun())
    ->Unit(benchmark::kMillisecond);

} // namespace
