// The digests and secrets the service works with: the verify string of saving requests, the
// operator's session cookie, fresh keys, and the one way secrets are compared.
#pragma once

#include <string>
#include <string_view>

namespace svc {

// MD5 (RFC 1321) of `text` as 32 lowercase hex digits.
std::string md5Hex(std::string_view text);

// The verify string a saving request must carry: MD5 of payload#game#player#key.
std::string verifyString(std::string_view payload, std::string_view game, std::string_view player,
                         std::string_view key);

// HMAC-SHA256 of `text` under `key`, as 64 lowercase hex digits.
std::string hmacSha256Hex(std::string_view key, std::string_view text);

// Compares in time that depends only on the lengths, so that an attacker timing the answers
// learns nothing about how much of a guessed secret was right.
bool equalConstantTime(std::string_view a, std::string_view b);

// `length` characters drawn from A-Z a-z 0-9 by the system's random source; empty when that fails.
std::string randomAlphanumeric(size_t length);

}  // namespace svc
