// The one include of RapidJSON for the whole tree (the reader, the writers and the error texts), and
// the one way JSON input is parsed: the iterative parser, so that a file nested a million levels
// deep cannot exhaust the stack. Every reader of a JSON file or answer parses through parseJson; no
// other file includes a rapidjson/ header (tests/engine/base/JsonIncludeTest.cpp holds the tree to it).
#pragma once

#if defined(__clang__)
// One known fault of the library's own stack (an offset added to its empty stack's null pointer,
// harmless) is not reported. Standard headers the library pulls in may already have been included
// by the including file; the attribute cannot attach to those again, which is what we want, so
// that warning is silenced. This works only if no rapidjson/ header was included before this one.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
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
