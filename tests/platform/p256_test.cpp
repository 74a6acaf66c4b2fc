/*
 * Checks P-256 keys, raw 64-byte signatures and SHA-256 as the platform wraps them. Keys are
 * generated afresh on each run, so those tests assert round trips, refusals and verification
 * instead of fixed bytes; only the hash test compares known output. Signatures are verified twice,
 * by the wrapper's own public key and by OpenSSL called directly, so that an error shared by
 * signing and verifying in the wrapper would still show.
 */
#include "platform/crypto/p256.hpp"
#include "platform/crypto/sha256.hpp"

#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>

#include <string>

using namespace tandro::platform;

namespace {

// A view, not a copy: the string must outlive the span. A temporary such as message + "!" lasts
// until the end of the full expression, which is enough for a call.
std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Checks a raw r‖s signature with OpenSSL on its own, through the DER form it expects.
bool opensslVerifies(const P256PublicKey& key, std::span<const std::uint8_t> sig,
                     const std::string& message) {
    auto x963 = key.x963Representation();
    auto verifier = P256PublicKey::fromX963(x963);
    if (!verifier) {
        return false;
    }
    ECDSA_SIG* s = ECDSA_SIG_new();
    // Bytes 0 to 31 are r and 32 to 63 are s, both big-endian. ECDSA_SIG_set0 takes over both
    // numbers, so freeing s frees them too.
    ECDSA_SIG_set0(s, BN_bin2bn(sig.data(), 32, nullptr), BN_bin2bn(sig.data() + 32, 32, nullptr));
    unsigned char* der = nullptr;
    // A null der makes OpenSSL allocate the buffer, released below with OPENSSL_free. DER drops
    // leading zero bytes, so the length varies where the raw form is fixed.
    int length = i2d_ECDSA_SIG(s, &der);
    ECDSA_SIG_free(s);
    // Rebuild the key through OpenSSL's own decoder of the X9.63 point.
    EVP_PKEY* pkey = nullptr;
    {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string("group", const_cast<char*>("P-256"), 0),
            OSSL_PARAM_construct_octet_string("pub", x963.data(), x963.size()),
            OSSL_PARAM_construct_end(),
        };
        EVP_PKEY_fromdata_init(ctx);
        EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_PUBLIC_KEY, params);
        EVP_PKEY_CTX_free(ctx);
    }
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    // OpenSSL hashes the message itself, so it is passed unhashed. Only 1 means valid; a mismatch
    // gives 0 and some errors a negative value, which a plain truth test would accept.
    bool ok = EVP_DigestVerifyInit(md, nullptr, EVP_sha256(), nullptr, pkey) == 1 &&
              EVP_DigestVerify(md, der, static_cast<std::size_t>(length),
                               reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(md);
    EVP_PKEY_free(pkey);
    OPENSSL_free(der);
    return ok;
}

} // namespace

TEST(P256, RawScalarRoundTrips) {
    auto key = P256PrivateKey::generate();
    auto raw = key.rawRepresentation();
    auto again = P256PrivateKey::fromRaw(raw);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rawRepresentation(), raw);
    EXPECT_EQ(again->publicKey(), key.publicKey());
    auto x963 = key.publicKey().x963Representation();
    // 0x04 marks an uncompressed point: X and Y follow, 32 bytes each, 65 bytes in all.
    EXPECT_EQ(x963[0], 0x04);
}

TEST(P256, RejectsScalarsThatAreNoKey) {
    std::array<std::uint8_t, 32> zero{};
    std::array<std::uint8_t, 32> ones;
    ones.fill(0xff); // above the group order
    // The value is 1, which would be a valid scalar at full length, so only the length can be the
    // reason for refusal.
    std::array<std::uint8_t, 31> shortKey{};
    shortKey[30] = 1;
    EXPECT_FALSE(P256PrivateKey::fromRaw(zero));
    EXPECT_FALSE(P256PrivateKey::fromRaw(ones));
    EXPECT_FALSE(P256PrivateKey::fromRaw(shortKey));
    // One is the smallest valid scalar, and it also shows that the last byte is the least
    // significant.
    std::array<std::uint8_t, 32> one{};
    one[31] = 1;
    auto key = P256PrivateKey::fromRaw(one);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->rawRepresentation(), one);
}

TEST(P256, PublicKeyFromX963ChecksThePoint) {
    auto key = P256PrivateKey::generate();
    auto x963 = key.publicKey().x963Representation();
    EXPECT_TRUE(P256PublicKey::fromX963(x963));
    // Flipping the lowest bit of Y keeps the length and the prefix right but takes the point off
    // the curve.
    auto bent = x963;
    bent[64] ^= 1;
    EXPECT_FALSE(P256PublicKey::fromX963(bent));
    EXPECT_FALSE(P256PublicKey::fromX963(std::span(x963).first(64)));
}

TEST(P256, ManySignaturesAreAllSixtyFourBytesAndVerify) {
    // About one r or s in 128 has a leading zero byte; sign until several have turned up, so that padding is
    // proven on them (the cap is only a guard).
    auto key = P256PrivateKey::generate();
    int leadingZeros = 0;
    int signatures = 0;
    // A padded signature comes about once in 128, so four take about 512 signatures on average.
    // The first 200 are all verified, later ones only when r or s starts with a zero byte.
    while ((leadingZeros < 4 || signatures < 200) && signatures < 20000) {
        std::string message = "message " + std::to_string(signatures++);
        auto sig = key.sign(bytes(message));
        bool padded = sig[0] == 0 || sig[32] == 0;
        leadingZeros += padded;
        if (padded || signatures <= 200) {
            ASSERT_TRUE(key.publicKey().isValidSignature(sig, bytes(message))) << message;
            ASSERT_TRUE(opensslVerifies(key.publicKey(), sig, message)) << message;
            ASSERT_FALSE(key.publicKey().isValidSignature(sig, bytes(message + "!"))) << message;
        }
    }
    EXPECT_GE(leadingZeros, 4);
}

TEST(P256, Sha256OfKnownTexts) {
    auto empty = sha256(std::string_view(""));
    EXPECT_EQ(empty[0], 0xe3);
    EXPECT_EQ(empty[31], 0x55);
    auto abc = sha256(std::string_view("abc"));
    EXPECT_EQ(abc[0], 0xba);
    EXPECT_EQ(abc[31], 0xad);
}
