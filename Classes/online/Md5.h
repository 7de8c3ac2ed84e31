// The MD5 digest (RFC 1321) of a text as 32 lowercase hexadecimal digits: verify strings and the
// names of downloaded pictures.
#pragma once

#include <string>
#include <string_view>

std::string md5(std::string_view text);
