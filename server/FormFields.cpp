// Form decoding: split on '&', the name before the first '=', then '+' and %XX in both parts.
#include "FormFields.h"

namespace svc {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pass from left to right, so decoded output isn't decoded again: "%2541" becomes "%41", not
// "A".
std::string decodePart(std::string_view part) {
    std::string out;
    out.reserve(part.size());
    for (size_t i = 0; i < part.size(); ++i) {
        char c = part[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < part.size() && hexValue(part[i + 1]) >= 0 &&
                   hexValue(part[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(part[i + 1]) * 16 + hexValue(part[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

FormFields FormFields::decode(std::string_view text) {
    FormFields fields;
    size_t start = 0;
    // The last field sets start to size + 1, which ends the loop. Empty fields are dropped, so
    // "a=1&&b" gives a with "1" and b with an empty value.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view field = text.substr(start, end - start);
        if (!field.empty()) {
            size_t eq = field.find('=');
            // Splitting comes before decoding, so %26 and %3D inside a value don't cut it. "a=b=c"
            // is a with "b=c"; without '=', eq is npos and substr takes the whole field as the
            // name.
            std::string_view name = field.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view{} : field.substr(eq + 1);
            fields.m_fields.emplace_back(decodePart(name), decodePart(value));
        }
        start = end + 1;
    }
    return fields;
}

// The pointer leads into m_fields, so it holds only while this object lives and its list is
// unchanged.
const std::string* FormFields::find(std::string_view name) const {
    for (const auto& [n, v] : m_fields) {
        if (n == name) return &v;
    }
    return nullptr;
}

size_t FormFields::count(std::string_view name) const {
    size_t n = 0;
    for (const auto& field : m_fields) {
        if (field.first == name) ++n;
    }
    return n;
}

std::string formEncode(std::string_view value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // The byte is taken as unsigned so that the shift below gives an index from 0 to 15; 0xC3
    // becomes "%C3".
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace svc
