// Percent-encoding of form values.
#include "online/FormBody.h"

std::string formValue(std::string_view raw) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Worst case, every byte becomes three characters, so the string never regrows.
    out.reserve(raw.size() * 3);
    // Unsigned, because a negative char would give a negative index into kHex for bytes from 0x80.
    for (unsigned char c : raw) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            // '&' is 0x26: high digit 2, low digit 6, giving "%26".
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string formBody(const std::vector<std::pair<const char*, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += name;
        body += '=';
        body += formValue(value);
    }
    return body;
}
