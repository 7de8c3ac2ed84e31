// RapidJSON for the service: parsed iteratively (no stack depth to exhaust) and with its UTF-8
// checked, since every text the service stores must be valid UTF-8 for PostgreSQL.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>

namespace svc {

inline bool parseJson(std::string_view text, rapidjson::Document& doc) {
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    return !doc.HasParseError();
}

inline std::string_view jsonText(const rapidjson::Value& string) {
    return {string.GetString(), string.GetStringLength()};
}

}  // namespace svc
