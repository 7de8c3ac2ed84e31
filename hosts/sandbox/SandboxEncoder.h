// The desktop's save-file encoder: authenticated encryption with a per-install key, so the save
// files cannot be read or edited casually and any change to them is detected.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Output: "GS1:" followed by base64 of nonce (12 bytes) | ciphertext | tag (16 bytes), AES-256-GCM
// with the prefix as associated data. Text only, never a NUL. A text that fails to verify (edited,
// truncated, written under another key, or no encoding at all) decodes to "".
//
// The key is the only way into the saves, so it is never replaced while it exists: a key file
// that cannot be read (permissions, I/O error, a directory in its place) or holds no valid key
// makes the encoder refuse every encode and decode ("") for the rest of the run, which leaves
// the key and the save files untouched. Only an absent key file gets a new key.
class SandboxEncoder {
public:
    static constexpr const char* kPrefix = "GS1:";
    static constexpr const char* kUnreadableSuffix = ".unreadable";

    // The key lives in `keyPath` (64 hexadecimal digits). `sealedFiles` are the save files written
    // under it: when a new key has to be made, those that exist are first renamed to
    // NAME.unreadable (NAME.unreadable.2, ... when taken), since no new key can open them and the
    // first save would otherwise overwrite them.
    explicit SandboxEncoder(std::string keyPath, std::vector<std::string> sealedFiles = {});

    std::string encode(const std::string& text);
    std::string decode(const std::string& text);

    // True once the key file turned out unreadable or damaged: nothing is saved this run.
    bool refused() const { return m_refused; }

private:
    bool ensureKey();
    bool makeKey();

    std::string m_keyPath;
    std::vector<std::string> m_sealedFiles;
    std::optional<std::array<uint8_t, 32>> m_key;
    bool m_refused = false;
};
