/*
 * Turns bytes into an MD5 digest and converts it to and from hex text, high digit of each byte
 * first, so that Parse reads back what ToString writes.
 */
#include "platform/engine/net/Hash128.h"

#include <openssl/evp.h>

#include "platform/engine/Log.h"

namespace engine {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Negative, so it can't be taken for a digit value; one such character makes Parse refuse the
    // whole text.
    return -1;
}

}  // namespace

// MD5 from OpenSSL's libcrypto. Not a security measure: it detects changed or damaged bundles.
Hash128 Hash128::Compute(std::span<const uint8_t> bytes) {
    Hash128 h;
    unsigned int length = 0;
    // A failed digest gives the all-zero hash, for which isValid is false, and not a partly filled
    // one.
    if (!EVP_Digest(bytes.data(), bytes.size(), h.mBytes.data(), &length, EVP_md5(), nullptr) ||
        length != h.mBytes.size()) {
        DT_LOG_ERROR("Hash128: the MD5 digest failed");
        return {};
    }
    return h;
}

Hash128 Hash128::Compute(std::string_view text) {
    return Compute(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    Hash128 h;
    for (size_t i = 0; i < 16; ++i) {
        int hi = HexValue(hex[i * 2]), lo = HexValue(hex[i * 2 + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one byte: "a7" gives 10 * 16 + 7 = 167, which ToString splits into 10
        // and 7 again.
        h.mBytes[i] = uint8_t(hi * 16 + lo);
    }
    return h;
}

std::string Hash128::ToString() const {
    static const char* kDigits = "0123456789abcdef";
    std::string s(32, '0');
    for (size_t i = 0; i < 16; ++i) {
        s[i * 2] = kDigits[mBytes[i] >> 4];
        s[i * 2 + 1] = kDigits[mBytes[i] & 15];
    }
    return s;
}

bool Hash128::isValid() const {
    for (auto b : mBytes)
        if (b) return true;
    return false;
}

}  // namespace engine
