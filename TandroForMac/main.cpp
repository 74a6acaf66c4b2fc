#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* launch = "normal";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-TandroLaunch") == 0) {
            launch = argv[i + 1];
        }
    }
    std::printf("Tandro %s (launch: %s)\n", TANDRO_VERSION, launch);
    return 0;
}
