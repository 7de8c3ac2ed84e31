// Fuzzes the save-file encoder with an arbitrary key file and save text (the input up to its first
// newline is sandbox.key, the rest the save file): decoding never crashes, and whatever key is in
// use, a text it encodes decodes to itself, also in a new encoder, and not once altered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "fuzz/FuzzTempDir.h"
#include "hosts/sandbox/SandboxEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::setLogEnabled(false);
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* newline = std::memchr(data, '\n', size);
    const size_t keySize = newline ? static_cast<const uint8_t*>(newline) - data + 1 : 0;
    const std::string keyPath = fuzz::writeTempFile("sandbox.key", bytes, keySize);
    const std::string text(bytes + keySize, size - keySize);

    SandboxEncoder encoder(keyPath);
    encoder.decode(text);

    const std::string encoded = encoder.encode(text);
    if (encoded.empty()) return 0;  // no key could be made or stored: nothing was written
    if (encoded.rfind(SandboxEncoder::kPrefix, 0) != 0 || encoded.find('\0') != std::string::npos)
        std::abort();
    if (encoder.decode(encoded) != text) std::abort();
    if (SandboxEncoder(keyPath).decode(encoded) != text) std::abort();
    // The first character after the prefix carries six bits of the nonce.
    std::string altered = encoded;
    char& c = altered[std::strlen(SandboxEncoder::kPrefix)];
    c = c == 'A' ? 'B' : 'A';
    if (!encoder.decode(altered).empty()) std::abort();
    return 0;
}
