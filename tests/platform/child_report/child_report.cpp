// Writes "<the path it was started by>.report": the SigBlk and SigIgn lines of its /proc status and a line
// "fds: 0 1 2" of its open descriptors, as it finds itself right after it was started.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int, char** argv) {
    std::string report;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:"))
            report += line + "\n";
    status.close();
    std::vector<int> open;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd != ::dirfd(dir))
                open.push_back(fd);
        }
        ::closedir(dir);
    }
    std::sort(open.begin(), open.end());
    report += "fds:";
    for (const int fd : open)
        report += " " + std::to_string(fd);
    report += "\n";
    const std::string path = std::string(argv[0]) + ".report";
    std::ofstream(path + ".tmp") << report;
    return std::rename((path + ".tmp").c_str(), path.c_str()) == 0 ? 0 : 1;
}
