#include "platform/crypto/crypto_backend.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/lazy/lazy_library.hpp"
#include "tests/support/child_process.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace tandro::platform {
namespace {

bool loaded(const char* name) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The module is what a first hash opens (a start that hashes nothing loads none of it: see the program's
// own test), and it brings OpenSSL along.
TEST(CryptoModule, TheFirstHashLoadsTheModuleWithOpenSsl) {
    const auto digest = sha256(std::string_view("abc"));
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[31], 0xad);
    EXPECT_TRUE(loaded(cryptoModuleName));
    EXPECT_TRUE(loaded("libcrypto.so.3"));
    std::string why;
    EXPECT_NE(cryptoBackend(&why), nullptr) << why;
}

// The module takes nothing from the program, neither a function nor a type's information, so every build of
// the program loads it: a sanitizer's build checks the dynamic type of what a call goes through, with type
// information that not every build of the program exports.
TEST(CryptoModule, NeedsNoneOfTheProgramsSymbols) {
    std::string why;
    ASSERT_NE(cryptoBackend(&why), nullptr) << why;
    void* handle = ::dlopen(cryptoModuleName, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    link_map* module = nullptr;
    ASSERT_EQ(::dlinfo(handle, RTLD_DI_LINKMAP, &module), 0);
    const std::string path = module->l_name;
    ::dlclose(handle);

    test::ChildProcess nm({"nm", "--dynamic", "--undefined-only", "--demangle", path},
                          {.env = {}, .readOutput = true});
    ASSERT_TRUE(nm.started());
    std::vector<std::string> imports;
    std::vector<std::string> ours;
    for (std::string line = nm.readLine(); !line.empty(); line = nm.readLine()) {
        imports.push_back(line);
        if (line.find("tandro") != std::string::npos)
            ours.push_back(line);
    }
    EXPECT_FALSE(imports.empty()) << "nm read nothing of " << path; // it needs the C library at least
    EXPECT_TRUE(ours.empty()) << path << " needs " << testing::PrintToString(ours);
}

// A module that cannot be loaded is said to be missing, in the loader's words; nothing checks as valid.
TEST(CryptoModule, AModuleThatCannotBeLoadedSaysWhy) {
    LazyLibrary missing("libtandro-no-such-crypto-module.so");
    std::string why;
    EXPECT_EQ(cryptoBackendIn(missing, &why), nullptr);
    EXPECT_NE(why.find("libtandro-no-such-crypto-module.so"), std::string::npos) << why;

    LazyLibrary other("libz.so.1"); // opens, but is no crypto module
    why.clear();
    EXPECT_EQ(cryptoBackendIn(other, &why), nullptr);
    EXPECT_NE(why.find(cryptoBackendSymbol), std::string::npos) << why;
}

} // namespace
} // namespace tandro::platform
