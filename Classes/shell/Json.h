// The JSON reader and writer for the save files, included through here so that one known fault of
// the library's own stack (an offset added to its empty stack's null pointer, harmless) is not reported.
#pragma once

#include "engine/base/Json.h"  // the document and parseJson, the one way JSON input is parsed

#if defined(__clang__)
// Standard headers the library pulls in may already be defined by the including file; the
// attribute cannot attach to those again, which is what we want, so that warning is silenced.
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
