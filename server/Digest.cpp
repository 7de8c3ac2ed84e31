// Digests and random keys through OpenSSL.
#include "Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace svc {
namespace {

// Two digits per byte, the high four bits first: 0xAF becomes "af", and a zero byte keeps its
// leading zero as "00".
std::string toHex(const unsigned char* bytes, size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    return out;
}

}  // namespace

std::string md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    return toHex(digest, length);
}

// The order and the separators are part of the agreement with the game. Payload {}, game g, player
// 7 and key k are hashed as "{}#g#7#k"; the 3 in the reserve is for the three '#'.
std::string verifyString(std::string_view payload, std::string_view game, std::string_view player,
                         std::string_view key) {
    std::string text;
    text.reserve(payload.size() + game.size() + player.size() + key.size() + 3);
    text.append(payload).append("#").append(game).append("#").append(player).append("#").append(key);
    return md5Hex(text);
}

std::string hmacSha256Hex(std::string_view key, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length)) {
        return {};
    }
    return toHex(digest, length);
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The view of an empty text may hold a null pointer, which this keeps away from CRYPTO_memcmp.
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string randomAlphanumeric(size_t length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    out.reserve(length);
    // Dropped bytes make the yield of a batch vary, so batches of 64 are drawn until the text is
    // full. Byte 61 gives '9', 62 wraps to 'A' and 247 gives '9' again (247 - 3 * 62 = 61). A
    // failed draw discards what was gathered, so no short key is returned.
    while (out.size() < length) {
        unsigned char bytes[64];
        if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
        for (unsigned char b : bytes) {
            // 248 = 4 * 62: bytes above it are dropped so that every character is equally likely.
            if (b < 248 && out.size() < length) out.push_back(kAlphabet[b % 62]);
        }
    }
    return out;
}

}  // namespace svc
