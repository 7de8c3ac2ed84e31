// The one way JSON input is parsed: RapidJSON's iterative parser, so a file nested a million levels
// deep cannot exhaust the stack. Every reader of a JSON file or answer parses through parseJson.
#pragma once

#if defined(__clang__)
// One known fault of the library's own stack (an offset added to its empty stack's null pointer,
// harmless) is not reported; headers already included cannot take the attribute again.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang diagnostic pop
#endif

#include <string_view>

namespace gx {

// Parses `text` into `doc`; false on a parse error (doc.GetParseError() says which). Extra RapidJSON
// flags (comments, say) may be given; the iterative flag is always on.
template <unsigned kExtraFlags = rapidjson::kParseNoFlags>
bool parseJson(std::string_view text, rapidjson::Document& doc) {
    doc.Parse<rapidjson::kParseIterativeFlag | kExtraFlags>(text.data(), text.size());
    return !doc.HasParseError();
}

}  // namespace gx
