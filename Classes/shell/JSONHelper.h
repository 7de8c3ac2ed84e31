// JSONHelper: reads optional members of a parsed JSON object with defaults. One rule per type for a
// member that is absent or of the wrong type; every reader of the game's JSON files goes through it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Json.h"

// Every reader below takes any value as `object`: one that is not a JSON object has no members.
// An absent member gives `def`. A member of the wrong type gives `def` too and, when `file` names
// the document, one log line ("settings.json: "key" is not a string; ignored"); with no `file` it
// is silent. Readers pass the field's current value as `def`, so a bad member leaves it as it was.
class JSONHelper {
public:
    using Value = rapidjson::Value;

    // How a JSON number is taken into an integer member.
    enum class Numbers {
        Truncated,  // any number: its integer part, clamped to the member's range (12.9 -> 12, 1e300 -> max)
        WholeOnly,  // only a whole number within the member's range; any other number is of the wrong type
    };
    // What may stand where text belongs.
    enum class Text {
        StringOnly,
        StringOrWholeNumber,  // a whole number within 64 bits also reads, as its decimal text (250 -> "250")
    };

    // The member `key` of `object`, or null when it is absent or `object` is not an object.
    static const Value* member(const Value& object, const char* key);

    // Wrong type: anything but a number (for WholeOnly: anything but a whole number that fits).
    static int optInt(const Value& object, const char* key, int def, Numbers numbers = Numbers::Truncated,
                      const char* file = nullptr);
    static int64_t optInt64(const Value& object, const char* key, int64_t def,
                            Numbers numbers = Numbers::Truncated, const char* file = nullptr);
    // True only for the JSON literal true; any other value that is present (1, "true", null) gives
    // false, so a boolean member is never of the wrong type.
    static bool optBool(const Value& object, const char* key, bool def);
    // Wrong type: anything but a string (and, for StringOrWholeNumber, a whole number). The text is
    // taken with its full length, NULs included.
    static std::string optString(const Value& object, const char* key, std::string def,
                                 Text text = Text::StringOnly, const char* file = nullptr);
    // The member when it is an object (an array); null when it is absent or of another type.
    static const Value* optObject(const Value& object, const char* key, const char* file = nullptr);
    static const Value* optArray(const Value& object, const char* key, const char* file = nullptr);
};
