// tandro-picture-reader: reads one picture from outside, within the bound the kernel holds, for the program
// that started it (platform/image/qt/picture_reader.hpp).
#include "platform/image/qt/picture_reader.hpp"
#include "platform/image/qt/reader/sanitizer_bound.hpp"

int main(int argc, char** argv) {
    return tandro::platform::pictureReaderMain(argc, argv);
}
