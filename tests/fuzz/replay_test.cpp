// Runs every fuzz target over its corpus in tests/fuzz/corpus/<target>/: the seeds and every input that
// once failed. No fuzzer here: a regression fails like any other test.
#include "fuzz/support/target.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tandro::fuzz {

namespace {

// The map lives inside the function so that it is built on first use. Targets may register during
// static initialisation, whose order across source files is not fixed.
std::map<std::string, Entry>& targets() {
    static std::map<std::string, Entry> all;
    return all;
}

const std::filesystem::path corpora = std::filesystem::path(TANDRO_SOURCE_DIR) / "tests" / "fuzz" / "corpus";

std::vector<std::string> targetNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : targets()) {
        names.push_back(name);
    }
    return names;
}

// Reads in binary mode, so the target gets the bytes exactly as they are stored.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace

// A name that is already registered keeps its first entry, and the result is true either way.
// Returning a value lets a static variable's initialiser do the registration.
bool registerTarget(const char* name, Entry entry) {
    targets().emplace(name, entry);
    return true;
}

namespace {

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, EveryInputPasses) {
    const auto folder = corpora / GetParam();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no corpus for the target: add " << folder;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Hidden files are not inputs and are skipped.
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes runs and their failure lists comparable.
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "the corpus of " << GetParam() << " is empty";
    const Entry entry = targets().at(GetParam());
    for (const auto& file : files) {
        try {
            entry(contents(file));
        } catch (const std::exception& e) {
            // Records the failure under the file's name and goes on, so one bad input does not
            // hide the others.
            ADD_FAILURE() << file.filename().string() << ": " << e.what();
        }
    }
}

// GoogleTest evaluates the list when it is initialised, after static registration. Target names
// become test names, so they need to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fuzz, Corpus, ::testing::ValuesIn(targetNames()),
                         [](const auto& info) { return info.param; });

TEST(CorpusFolders, EachHasItsTarget) {
    // The reverse check: a folder left behind by a renamed target would otherwise never run. Stray
    // files at this level fail too.
    for (const auto& entry : std::filesystem::directory_iterator(corpora)) {
        EXPECT_TRUE(targets().contains(entry.path().filename().string()))
            << "a corpus without a target: " << entry.path();
    }
}

} // namespace

} // namespace tandro::fuzz
