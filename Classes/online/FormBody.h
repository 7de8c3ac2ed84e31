// The body of a service request: form fields joined by "&", each value percent-encoded, so that a
// '&', '=', '+' or '%' inside a document reaches the service as the character it is. (The service
// decodes the standard way; the verify string is taken over the raw value, which is what it decodes.)
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string formValue(std::string_view raw);

// "name=value&name=value", the values encoded with formValue.
std::string formBody(const std::vector<std::pair<const char*, std::string>>& fields);
