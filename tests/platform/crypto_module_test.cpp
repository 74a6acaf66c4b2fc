#include "platform/crypto/crypto_backend.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/lazy/lazy_library.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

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
