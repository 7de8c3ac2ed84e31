// AES-256-GCM through OpenSSL's EVP interface, base64 text out, and the per-install key file
// (64 hexadecimal digits, made with the system's random source, readable by its owner only).
#include "hosts/sandbox/SandboxEncoder.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr const char* kAad = "GS1";

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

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

std::string base64Encode(const std::vector<uint8_t>& data) {
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                            static_cast<int>(data.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Strict: only complete groups of the standard alphabet, '=' padding at the very end.
bool base64Decode(const char* text, size_t size, std::vector<uint8_t>& out) {
    // OpenSSL takes int lengths: a file past that is damage, not a save, and must not wrap.
    if (size == 0 || size % 4 != 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return false;
    out.assign(3 * (size / 4), 0);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text), static_cast<int>(size));
    if (n < 0) return false;
    size_t padding = (text[size - 1] == '=') + (text[size - 2] == '=');
    for (size_t i = 0; i + padding < size; ++i) {
        if (text[i] == '=') return false;
    }
    out.resize(static_cast<size_t>(n) - padding);
    return true;
}

// What reading the key file found.
enum class KeyFile { Valid, Absent, Unreadable, Damaged };

// Reads the key without ever blocking (a FIFO in its place) and tells an absent file from one
// that is there but cannot be used; `why` says what went wrong.
KeyFile readKeyFile(const std::string& path, std::array<uint8_t, 32>& key, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        struct stat link {};
        // A symbolic link to a missing file may be a drive not mounted yet: the key is elsewhere.
        if (error == ENOENT && ::lstat(path.c_str(), &link) != 0) return KeyFile::Absent;
        why = error == ENOENT ? "it points to a missing file" : std::strerror(error);
        return KeyFile::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder is in its place" : "it is not a regular file";
        ::close(fd);
        return KeyFile::Unreadable;
    }
    // A valid key file is 64 digits and a line break; anything much longer is not one.
    char buffer[256];
    size_t size = 0;
    while (size < sizeof buffer) {
        ssize_t n = ::read(fd, buffer + size, sizeof buffer - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return KeyFile::Unreadable;
        }
        if (n == 0) break;
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    while (size > 0 && (buffer[size - 1] == '\n' || buffer[size - 1] == '\r' || buffer[size - 1] == ' '))
        --size;
    bool valid = size == 64;
    for (size_t i = 0; valid && i < key.size(); ++i) {
        int hi = hexValue(buffer[2 * i]), lo = hexValue(buffer[2 * i + 1]);
        valid = hi >= 0 && lo >= 0;
        key[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    if (!valid) {
        why = size == 0 ? "it is empty" : "it does not hold 64 hexadecimal digits";
        return KeyFile::Damaged;
    }
    return KeyFile::Valid;
}

// Renames `path` to the first free PATH.unreadable[.N]; true when it is out of the way (or was
// never there).
bool moveAside(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISREG(st.st_mode) && st.st_size == 0) return true;  // nothing in it to keep
    for (int n = 1; n <= 100; ++n) {
        std::string aside =
            path + SandboxEncoder::kUnreadableSuffix + (n == 1 ? "" : "." + std::to_string(n));
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (errno != ENOENT || ::rename(path.c_str(), aside.c_str()) != 0) break;
        gx::log("sandbox: %s was written under a key that is gone; kept as %s", path.c_str(), aside.c_str());
        return true;
    }
    gx::log("sandbox: cannot move %s aside (%s)", path.c_str(), std::strerror(errno));
    return false;
}

}  // namespace

SandboxEncoder::SandboxEncoder(std::string keyPath, std::vector<std::string> sealedFiles)
    : m_keyPath(std::move(keyPath)), m_sealedFiles(std::move(sealedFiles)) {}

bool SandboxEncoder::ensureKey() {
    if (m_key) return true;
    if (m_refused) return false;
    std::array<uint8_t, 32> key{};
    std::string why;
    switch (readKeyFile(m_keyPath, key, why)) {
        case KeyFile::Valid:
            m_key = key;
            return true;
        case KeyFile::Absent:
            return makeKey();
        case KeyFile::Unreadable:
            gx::log(
                "sandbox: the save key %s cannot be read (%s). It is kept and so are the save files; "
                "this run saves nothing.",
                m_keyPath.c_str(), why.c_str());
            break;
        case KeyFile::Damaged:
            gx::log(
                "sandbox: the save key %s is damaged (%s). It is kept and so are the save files; this run "
                "saves nothing. Mend it, or remove it for a fresh start with the old saves kept aside.",
                m_keyPath.c_str(), why.c_str());
            break;
    }
    m_refused = true;
    return false;
}

bool SandboxEncoder::makeKey() {
    // Files sealed under a lost key stay unreadable under a new one; keep them for a key that turns up.
    for (const std::string& file : m_sealedFiles) {
        if (!moveAside(file)) {
            gx::log("sandbox: no new save key while %s is in the way; this run saves nothing", file.c_str());
            m_refused = true;
            return false;
        }
    }
    std::array<uint8_t, 32> key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        gx::log("sandbox: no random source for the save key");
        return false;
    }
    if (!gx::FileUtils::getInstance().writeFileAtomically(m_keyPath, toHex(key.data(), key.size()) + "\n")) {
        // Saving under a key that is not on disk would make the saves unreadable next time.
        gx::log("sandbox: cannot store the save key in %s", m_keyPath.c_str());
        return false;
    }
    m_key = key;
    return true;
}

std::string SandboxEncoder::encode(const std::string& text) {
    if (!ensureKey()) return "";
    std::vector<uint8_t> out(kNonceSize + text.size() + kTagSize);
    if (RAND_bytes(out.data(), kNonceSize) != 1) return "";
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, m_key->data(), out.data()) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad),
                                static_cast<int>(std::strlen(kAad))) == 1;
    uint8_t* cipher = out.data() + kNonceSize;
    ok = ok && EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size())) == 1;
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
    if (text.compare(0, prefix, kPrefix) != 0 ||
        !base64Decode(text.data() + prefix, text.size() - prefix, in) || in.size() < kNonceSize + kTagSize) {
        gx::log("sandbox: a save file is not in the encoder's format; read as unreadable");
        return "";
    }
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
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize,
                                   in.data() + kNonceSize + cipherSize) == 1;
    int finalLen = 0;
    ok = ok &&
         EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &finalLen) == 1;
    if (!ok) {
        gx::log(
            "sandbox: a save file failed its integrity check (edited, damaged or another key); read as "
            "unreadable");
        return "";
    }
    return out;
}
