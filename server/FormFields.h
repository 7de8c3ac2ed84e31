// The fields of an application/x-www-form-urlencoded text (a POST body or a URL's query), decoded the
// standard way: '+' is a space, %XX a byte, a '%' without two hex digits after it stays as it is.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace svc {

class FormFields {
public:
    // Never fails: every text decodes to some list of fields (an empty text to none).
    static FormFields decode(std::string_view text);

    // The value of the first field named `name`, or null when there is none.
    const std::string* find(std::string_view name) const;
    // How many fields are named `name`; a request that names one field twice is refused, so
    // that the value checked and the value stored can never be two different ones.
    size_t count(std::string_view name) const;

    const std::vector<std::pair<std::string, std::string>>& all() const { return m_fields; }

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

// The inverse, for the service's own tests and tools: every byte but A-Z a-z 0-9 * - . _ is written
// as %XX, a space as '+'.
std::string formEncode(std::string_view value);

}  // namespace svc
