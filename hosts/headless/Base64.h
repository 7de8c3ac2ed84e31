// Base64 (RFC 4648, with padding) for the bytes a recording carries on one line of text.
#pragma once

#include <string>
#include <string_view>

namespace scenario {

std::string encodeBase64(std::string_view bytes);
// False for anything but canonical base64: a length that is not a multiple of four, a character
// outside the alphabet, padding anywhere but at the end, or pad bits that are not zero.
bool decodeBase64(std::string_view text, std::string& out);

}  // namespace scenario
