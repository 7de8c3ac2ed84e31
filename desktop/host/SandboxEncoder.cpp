// AES-256-GCM through OpenSSL's EVP interface, base64 text out, and the per-install key file
// (64 hexadecimal digits, made with the system's random source, readable by its owner only).
#include "desktop/host/SandboxEncoder.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Turns text into an authenticated base64 string and back with AES-256-GCM. Both directions get
// their key from ensureKey(), which loads it from m_keyPath or makes and stores one, then caches
// it in m_key. encode() lays out nonce, ciphertext and tag in one buffer, converts it to base64
// and puts kPrefix in front; decode() undoes those steps and returns the text only after the tag
// matches. Failures in either direction come back as an empty string.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// These bytes are authenticated but neither encrypted nor stored, so encode() and decode() must
// feed in the same ones; a change here makes existing saves fail the tag check.
constexpr const char* kAad = "GS1";

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// High nibble first, two digits a byte: 0x3f gives "3f", and the 32-byte key gives the 64 digits
// ensureKey() demands.
std::string toHex(const uint8_t* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator. Example:
// 29 bytes need 4 * ((29 + 2) / 3) = 40 characters.
std::string base64Encode(const std::vector<uint8_t>& data) {
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Strict: only complete groups of the standard alphabet, '=' padding at the very end.
bool base64Decode(const char* text, size_t size, std::vector<uint8_t>& out) {
    // OpenSSL takes int lengths: a file past that is damage, not a save, and must not wrap.
    if (size == 0 || size % 4 != 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    out.assign(3 * (size / 4), 0);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text), static_cast<int>(size));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as zero bytes, so the '=' signs are taken off the length: 40
    // characters with one '=' decode to 30 bytes, of which 29 are data.
    size_t padding = (text[size - 1] == '=') + (text[size - 2] == '=');
    for (size_t i = 0; i + padding < size; ++i) {
        if (text[i] == '=') return false;
    }
    out.resize(static_cast<size_t>(n) - padding);
    return true;
}

}  // namespace

SandboxEncoder::SandboxEncoder(std::string keyPath) : m_keyPath(std::move(keyPath)) {}

bool SandboxEncoder::ensureKey() {
    if (m_key) return true;
    auto& files = gx::FileUtils::getInstance();
    std::string hex = files.getStringFromFile(m_keyPath);
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
    std::array<uint8_t, 32> key{};
    bool valid = hex.size() == 64;
    // Stops at the first bad digit; the half-filled key is then overwritten by RAND_bytes below.
    for (size_t i = 0; valid && i < key.size(); ++i) {
        int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        valid = hi >= 0 && lo >= 0;
        key[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    if (valid) {
        m_key = key;
        return true;
    }
    if (!hex.empty()) gx::log("sandbox: the key file %s is damaged; a new key is made", m_keyPath.c_str());
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        gx::log("sandbox: no random source for the save key");
        return false;
    }
    if (!files.writeFileAtomically(m_keyPath, toHex(key.data(), key.size()) + "\n")) {
        // Saving under a key that is not on disk would make the saves unreadable next time.
        gx::log("sandbox: cannot store the save key in %s", m_keyPath.c_str());
        return false;
    }
    // Cached only once the file is written, so after a failure m_key stays empty and the next call
    // tries again.
    m_key = key;
    return true;
}

std::string SandboxEncoder::encode(const std::string& text) {
    if (!ensureKey()) return "";
    std::vector<uint8_t> out(kNonceSize + text.size() + kTagSize);
    // A fresh nonce for each call, because repeating one under the same key breaks GCM.
    if (RAND_bytes(out.data(), kNonceSize) != 1) return "";
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The order matters: cipher, nonce length, key and nonce, then the associated data, which goes
    // in with a null output pointer.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, m_key->data(), out.data()) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad),
                                static_cast<int>(std::strlen(kAad))) == 1;
    uint8_t* cipher = out.data() + kNonceSize;
    ok = ok && EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size())) == 1;
    // Final adds no bytes in GCM, but the tag can be read only after it.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipher + len, &len) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + text.size()) == 1;
    if (!ok) {
        gx::log("sandbox: encoding failed");
        return "";
    }
    return kPrefix + base64Encode(out);
}

std::string SandboxEncoder::decode(const std::string& text) {
    if (text.empty()) return "";
    size_t prefix = std::strlen(kPrefix);
    std::vector<uint8_t> in;
    // A text shorter than the prefix already fails the comparison, so the length subtraction after
    // it cannot wrap. The minimum of 28 bytes does the same for cipherSize.
    if (text.compare(0, prefix, kPrefix) != 0 || !base64Decode(text.data() + prefix, text.size() - prefix, in) ||
        in.size() < kNonceSize + kTagSize) {
        gx::log("sandbox: a save file is not in the encoder's format; read as unreadable");
        return "";
    }
    // Asked for only after the format check, so text in another format does not cause a key file
    // to be made.
    if (!ensureKey()) return "";
    size_t cipherSize = in.size() - kNonceSize - kTagSize;
    std::string out(cipherSize, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, m_key->data(), in.data()) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad),
                                static_cast<int>(std::strlen(kAad))) == 1;
    ok = ok && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                                 in.data() + kNonceSize, static_cast<int>(cipherSize)) == 1;
    // The expected tag must be set before Final, which does the comparison; until then out holds
    // unverified plaintext.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize,
                                   in.data() + kNonceSize + cipherSize) == 1;
    int finalLen = 0;
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &finalLen) == 1;
    if (!ok) {
        gx::log("sandbox: a save file failed its integrity check (edited, damaged or another key); read as unreadable");
        return "";
    }
    return out;
}
