// Sprite-sheet property lists: <plist><dict> with "texture" and a "frames" dictionary of
// name → {x, y, w, h}.
#include "engine/nodes/SpriteSheet.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace gx {

namespace {

using tinyxml2::XMLElement;

// The value element that follows <key>name</key> in a dictionary, or nullptr.
const XMLElement* valueFor(const XMLElement* dict, const char* name) {
    // Only key elements are stepped through, so the first of two equal names wins. A key with no
    // value yields the next key element instead, which callers reject by its tag.
    for (const XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        if (text && std::strcmp(text, name) == 0) return key->NextSiblingElement();
    }
    return nullptr;
}

// On false, out may already hold the rejected number, so callers must test the result before using
// it.
bool readNumber(const XMLElement* dict, const char* name, float& out) {
    const XMLElement* value = valueFor(dict, name);
    if (!value || !value->GetText()) return false;
    if (std::strcmp(value->Name(), "integer") != 0 && std::strcmp(value->Name(), "real") != 0) return false;
    char* end = nullptr;
    // If no digits are read, end stays at the start of the text; an overflowing number becomes
    // infinity. Both are refused below.
    out = std::strtof(value->GetText(), &end);
    // "nan" slips past every comparison the caller makes, so non-finite numbers count as unreadable.
    return end && end != value->GetText() && std::isfinite(out);
}

}  // namespace

bool parseSpriteSheet(const std::string& xml, SpriteSheet& out) {
    // Clearing first means a failed parse leaves an empty sheet, not the caller's earlier frames.
    out = SpriteSheet{};
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("sprite sheet: not XML (%s)", doc.ErrorStr());
        return false;
    }
    const XMLElement* plist = doc.FirstChildElement("plist");
    const XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
    const XMLElement* texture = root ? valueFor(root, "texture") : nullptr;
    if (!texture || std::strcmp(texture->Name(), "string") != 0 || !texture->GetText()) {
        log("sprite sheet: no texture name");
        return false;
    }
    out.texture = texture->GetText();
    const XMLElement* frames = valueFor(root, "frames");
    // A texture without a frames dictionary is still a valid sheet, with no frames.
    if (!frames || std::strcmp(frames->Name(), "dict") != 0) return true;
    for (const XMLElement* key = frames->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const XMLElement* frame = key->NextSiblingElement();
        if (!key->GetText() || !frame || std::strcmp(frame->Name(), "dict") != 0) continue;
        float x = 0, y = 0, w = 0, h = 0;
        // A frame at 0,0 sized 32 x 32 passes; a width of 0 or an x of -1 drops that frame alone.
        if (!readNumber(frame, "x", x) || !readNumber(frame, "y", y) || !readNumber(frame, "w", w) ||
            !readNumber(frame, "h", h) || w <= 0 || h <= 0 || x < 0 || y < 0) {
            log("sprite sheet: frame %s has no usable rectangle", key->GetText());
            continue;
        }
        // Frames keep file order, and repeated names are all stored.
        out.frames.push_back({key->GetText(), Rect(x, y, w, h)});
    }
    return true;
}

}  // namespace gx
