// A program that claims the single instance like the app does: "primary" and then each forwarded list of
// items on its own line (it ends after the first), or "forwarded" when another one is running and took them
// ("unheard" when it did not; what did not go on the error output, with the arguments it cannot open). With
// "-limit ms" a connection that has not sent its message by then is dropped. With "-go x"
// among the arguments it claims only once a byte comes in on its input, so that a test can start several
// at the same moment.
#include "TandroDesktop/single_instance.hpp"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    std::vector<std::string> arguments(argv + 1, argv + argc); // the folder stands where the program would
    if (std::find(arguments.begin(), arguments.end(), "-go") != arguments.end() && std::getchar() == EOF)
        return 4;
    // "-limit ms": how long a connection may take to send its message.
    std::chrono::milliseconds limit = tandro::SingleInstance::handOverLimit;
    if (const auto at = std::find(arguments.begin(), arguments.end(), "-limit");
        at != arguments.end() && at + 1 != arguments.end())
        limit = std::chrono::milliseconds(std::stoi(*(at + 1)));
    tandro::SingleInstance instance(limit);
    std::vector<std::string> ignored;
    const auto items = tandro::SingleInstance::forwardable(arguments, "/", &ignored);
    std::fputs(tandro::SingleInstance::ignoredProblem(ignored).c_str(), stderr);
    const auto role = instance.claim(argv[1], "probe", tandro::SingleInstance::handing(items, arguments));
    if (role == tandro::SingleInstance::Role::forwarded || role == tandro::SingleInstance::Role::unheard) {
        // As the program does: what did not go is said on the error output, and the start fails.
        const std::string problem = instance.unsentProblem(role);
        std::puts(role == tandro::SingleInstance::Role::forwarded ? "forwarded" : "unheard");
        std::fputs(problem.c_str(), stderr);
        return problem.empty() ? 0 : 1;
    }
    if (role == tandro::SingleInstance::Role::alone)
        return 3;
    instance.onItems([](const std::vector<std::string>& items) {
        std::string line = "got";
        for (const auto& i : items)
            line += " " + i;
        std::puts(line.c_str());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    std::puts("primary");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
