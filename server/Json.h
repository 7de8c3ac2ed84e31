// RapidJSON for the service: parsed iteratively (no stack depth to exhaust) and with its UTF-8
// checked, since every text the service stores must be valid UTF-8 for PostgreSQL.
#pragma once

#if defined(__clang__)
// The library's own stack adds an offset to its empty stack's null pointer, which is harmless; the
// sanitizer is told not to report it (headers already included cannot take the attribute again).
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang diagnostic pop
#endif

#include <string>
#include <string_view>

namespace svc {

inline bool parseJson(std::string_view text, rapidjson::Document& doc) {
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(),
                                                                                      text.size());
    return !doc.HasParseError();
}

inline std::string_view jsonText(const rapidjson::Value& string) {
    return {string.GetString(), string.GetStringLength()};
}

}  // namespace svc
