// Particle file reader: a property list's root dictionary of keys and typed values (tinyxml2).
// Unknown keys are ignored so newer files still load in older builds.
#include "engine/fx/ParticleConfig.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <unordered_map>

#include "engine/base/Log.h"

namespace gx {
namespace {

// Turns a particle file's XML into a ParticleConfig by way of a table that maps a key name to a
// function reading one typed value into one field. parseParticleConfig walks the root dictionary,
// looks up each key and passes the element after it to that function. A reader checks the
// element's tag and text and returns false when they do not fit, which the walk answers with a log
// line while the field keeps its value. The result is built in a local and reaches the caller only
// once a texture is known.
constexpr int kParticleLimit = 5000;  // a damaged file must not allocate without bound

// Accepts both number tags, so a whole number written as an integer also fills a float field.
// `out` is written only on success, which is what lets callers pass a config field directly.
bool readReal(const tinyxml2::XMLElement* value, float& out) {
    const char* name = value->Name();
    if (std::strcmp(name, "real") != 0 && std::strcmp(name, "integer") != 0) return false;
    const char* text = value->GetText();
    if (!text) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    // Whatever strtod left over, apart from trailing whitespace, makes the value unreadable: "12 "
    // gives 12, while "12px" stops at the p and fails. strtod also understands "inf" and "nan",
    // and the finite check keeps those out of the simulation.
    if (end == text || (end && *end) || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

// A property list writes a boolean as the tag itself, so there is no text to look at. The return
// value says whether the tag was understood; the flag goes to `out`, and the comma expressions do
// both in one statement.
bool readBool(const tinyxml2::XMLElement* value, bool& out) {
    if (std::strcmp(value->Name(), "true") == 0) return out = true, true;
    if (std::strcmp(value->Name(), "false") == 0) return out = false, true;
    return false;
}

// An empty string element has no text and GetText gives null, which is stored as an empty string
// and still counts as read.
bool readString(const tinyxml2::XMLElement* value, std::string& out) {
    if (std::strcmp(value->Name(), "string") != 0) return false;
    out = value->GetText() ? value->GetText() : "";
    return true;
}

// Needs exactly four numbers separated by whitespace: "1 1 1 0.5" is white at half opacity, while
// three numbers, five numbers or commas between them fail. The range is not checked here; the
// emitter clamps colours to 0-1 when it uses them.
bool readColor(const tinyxml2::XMLElement* value, Color4F& out) {
    std::string text;
    if (!readString(value, text)) return false;
    std::istringstream in(text);
    float c[4];
    for (float& f : c) {
        if (!(in >> f) || !std::isfinite(f)) return false;
    }
    std::string rest;
    if (in >> rest) return false;
    out = Color4F(c[0], c[1], c[2], c[3]);
    return true;
}

using Reader = std::function<bool(const tinyxml2::XMLElement*, ParticleConfig&)>;

// This and the two helpers below bind a field by member pointer, captured by value, so the reader
// stays valid in the static table and works on whichever config it is given later.
Reader real(float ParticleConfig::*field) {
    return [field](const tinyxml2::XMLElement* v, ParticleConfig& c) { return readReal(v, c.*field); };
}
Reader color(Color4F ParticleConfig::*field) {
    return [field](const tinyxml2::XMLElement* v, ParticleConfig& c) { return readColor(v, c.*field); };
}
Reader flag(bool ParticleConfig::*field) {
    return [field](const tinyxml2::XMLElement* v, ParticleConfig& c) { return readBool(v, c.*field); };
}

// Built at the first call and reused by later parses. Parts of a vector such as gravity.x get
// their own lambdas because a member pointer cannot name a member inside a member.
const std::unordered_map<std::string, Reader>& readers() {
    static const std::unordered_map<std::string, Reader> table = {
        {"texture",
         [](const tinyxml2::XMLElement* v, ParticleConfig& c) { return readString(v, c.texture); }},
        {"maxParticles",
         [](const tinyxml2::XMLElement* v, ParticleConfig& c) {
             float f = 0;
             if (!readReal(v, f) || f < 0) return false;
             // The cap is applied while the value is still a float, so a huge number cannot
             // overflow the int conversion. 12000 becomes 5000 and 99.9 becomes 99; a negative
             // number was refused above and leaves the default 100.
             c.maxParticles = static_cast<int>(std::fmin(f, static_cast<float>(kParticleLimit)));
             return true;
         }},
        {"duration", real(&ParticleConfig::duration)},
        {"emissionRate", real(&ParticleConfig::emissionRate)},
        {"life", real(&ParticleConfig::life)},
        {"lifeVariance", real(&ParticleConfig::lifeVariance)},
        {"angle", real(&ParticleConfig::angle)},
        {"angleVariance", real(&ParticleConfig::angleVariance)},
        {"speed", real(&ParticleConfig::speed)},
        {"speedVariance", real(&ParticleConfig::speedVariance)},
        {"gravityX",
         [](const tinyxml2::XMLElement* v, ParticleConfig& c) { return readReal(v, c.gravity.x); }},
        {"gravityY",
         [](const tinyxml2::XMLElement* v, ParticleConfig& c) { return readReal(v, c.gravity.y); }},
        {"sourceVarianceX",
         [](const tinyxml2::XMLElement* v, ParticleConfig& c) { return readReal(v, c.sourceVariance.x); }},
        {"sourceVarianceY",
         [](const tinyxml2::XMLElement* v, ParticleConfig& c) { return readReal(v, c.sourceVariance.y); }},
        {"startSize", real(&ParticleConfig::startSize)},
        {"startSizeVariance", real(&ParticleConfig::startSizeVariance)},
        {"endSize", real(&ParticleConfig::endSize)},
        {"endSizeVariance", real(&ParticleConfig::endSizeVariance)},
        {"startSpin", real(&ParticleConfig::startSpin)},
        {"startSpinVariance", real(&ParticleConfig::startSpinVariance)},
        {"endSpin", real(&ParticleConfig::endSpin)},
        {"endSpinVariance", real(&ParticleConfig::endSpinVariance)},
        {"startColor", color(&ParticleConfig::startColor)},
        {"startColorVariance", color(&ParticleConfig::startColorVariance)},
        {"endColor", color(&ParticleConfig::endColor)},
        {"endColorVariance", color(&ParticleConfig::endColorVariance)},
        {"additive", flag(&ParticleConfig::additive)},
        {"autoRemove", flag(&ParticleConfig::autoRemove)},
        {"positionType",
         [](const tinyxml2::XMLElement* v, ParticleConfig& c) {
             std::string s;
             if (!readString(v, s)) return false;
             // The match is exact and case-sensitive; any other word is reported as unreadable and
             // the position type is left alone.
             if (s == "free") c.positionType = ParticlePositionType::Free;
             else if (s == "relative") c.positionType = ParticlePositionType::Relative;
             else if (s == "grouped") c.positionType = ParticlePositionType::Grouped;
             else return false;
             return true;
         }},
    };
    return table;
}

}  // namespace

float ParticleConfig::effectiveEmissionRate() const {
    // Any negative rate means "derive it", and 0 really means no emission. With 200 particles
    // living 4 seconds the derived rate is 50 per second. A life of 0 or less gives 0 instead of a
    // division by zero.
    if (emissionRate >= 0) return emissionRate;
    return life > 0 ? static_cast<float>(maxParticles) / life : 0.0f;
}

bool parseParticleConfig(const std::string& xml, ParticleConfig& out, const std::string& source) {
    // Reset before anything can fail, so the early returns below leave the caller with defaults
    // and not with values from an earlier parse.
    out = ParticleConfig();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("particles: %s is not valid XML: %s", source.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) {
        log("particles: %s has no root dictionary", source.c_str());
        return false;
    }
    ParticleConfig config;
    // Steps from key to key and not in pairs, so a key without a value costs only itself: for key,
    // key, value the first is logged and the second is read normally. When a key occurs twice, the
    // last readable value wins.
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const char* name = key->GetText() ? key->GetText() : "";
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (!value || std::strcmp(value->Name(), "key") == 0) {
            log("particles: %s: key %s has no value", source.c_str(), name);
            continue;
        }
        auto it = readers().find(name);
        if (it == readers().end()) continue;
        // Readers write only what they could read, so a bad value leaves the default.
        if (!it->second(value, config)) {
            log("particles: %s: unreadable value for %s; default kept", source.c_str(), name);
        }
    }
    // Catches a missing texture key as well as one with an empty or wrongly typed value.
    if (config.texture.empty()) {
        log("particles: %s names no texture", source.c_str());
        return false;
    }
    out = config;
    return true;
}

}  // namespace gx
