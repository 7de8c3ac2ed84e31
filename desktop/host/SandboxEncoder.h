// The desktop's save-file encoder: authenticated encryption with a per-install key, so the save
// files cannot be read or edited casually and any change to them is detected.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Output: "GS1:" followed by base64 of nonce (12 bytes) | ciphertext | tag (16 bytes), AES-256-GCM
// with the prefix as associated data. Text only, never a NUL. A text that fails to verify (edited,
// truncated, written under another key, or no encoding at all) decodes to "".
class SandboxEncoder {
public:
    static constexpr const char* kPrefix = "GS1:";

    // The key lives in `keyPath` (64 hexadecimal digits); it is made on first use when absent.
    explicit SandboxEncoder(std::string keyPath);

    std::string encode(const std::string& text);
    std::string decode(const std::string& text);

private:
    bool ensureKey();

    std::string m_keyPath;
    std::optional<std::array<uint8_t, 32>> m_key;
};
