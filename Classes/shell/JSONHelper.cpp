// The rules of JSONHelper: how numbers are cut to integers, what counts as text, what is logged.
#include "shell/JSONHelper.h"

#include <climits>

#include "engine/base/Log.h"

namespace {

// Reads optional members from parsed JSON, so that a missing key quietly yields the caller's
// default, or null for objects and arrays. The opt methods look keys up through member and, except
// for optBool, hand a wrong type to wrongType, which logs only when given a file name. Numbers
// that may be cut pass through truncatedInt64, and optInt narrows them further with clampToInt, so
// values out of range stop at the nearest limit instead of wrapping.
int64_t clampToInt64(double d) {
    if (!(d == d)) return 0;  // NaN
    if (d >= 9.2233720368547748e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3.
int64_t truncatedInt64(const rapidjson::Value& v) {
    if (v.IsInt64()) return v.GetInt64();
    if (v.IsUint64()) return INT64_MAX;  // only values above INT64_MAX are left here
    return clampToInt64(v.GetDouble());
}

int clampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void wrongType(const char* file, const char* key, const char* kind) {
    if (file) gx::log("%s: \"%s\" is not %s; ignored", file, key, kind);
}

}  // namespace

const JSONHelper::Value* JSONHelper::member(const Value& object, const char* key) {
    // RapidJSON's FindMember requires an object, so anything else is answered as a missing key.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

int JSONHelper::optInt(const Value& object, const char* key, int def, Numbers numbers, const char* file) {
    const Value* v = member(object, key);
    if (!v) return def;
    if (numbers == Numbers::WholeOnly) {
        // Nothing is cut or clamped in this mode: 5.0 is stored as a double and 3000000000 does
        // not fit an int, so both yield the default.
        if (v->IsInt()) return v->GetInt();
        wrongType(file, key, "a whole number");
        return def;
    }
    if (v->IsNumber()) return clampToInt(truncatedInt64(*v));
    wrongType(file, key, "a number");
    return def;
}

int64_t JSONHelper::optInt64(const Value& object, const char* key, int64_t def, Numbers numbers,
                             const char* file) {
    const Value* v = member(object, key);
    if (!v) return def;
    if (numbers == Numbers::WholeOnly) {
        if (v->IsInt64()) return v->GetInt64();
        wrongType(file, key, "a whole number");
        return def;
    }
    if (v->IsNumber()) return truncatedInt64(*v);
    wrongType(file, key, "a number");
    return def;
}

bool JSONHelper::optBool(const Value& object, const char* key, bool def) {
    const Value* v = member(object, key);
    // The default covers only a missing key; a present value other than true, even 1 or "true",
    // reads as false.
    return v ? v->IsTrue() : def;
}

std::string JSONHelper::optString(const Value& object, const char* key, std::string def, Text text,
                                  const char* file) {
    const Value* v = member(object, key);
    if (!v) return def;
    // Passing the length keeps text after an embedded zero character.
    if (v->IsString()) return std::string(v->GetString(), v->GetStringLength());
    if (text == Text::StringOrWholeNumber && v->IsInt64()) return std::to_string(v->GetInt64());
    wrongType(file, key, "a string");
    return def;
}

const JSONHelper::Value* JSONHelper::optObject(const Value& object, const char* key, const char* file) {
    const Value* v = member(object, key);
    // A JSON null counts as a wrong type here. A returned pointer refers into the caller's
    // document and must not outlive it.
    if (v && !v->IsObject()) {
        wrongType(file, key, "an object");
        return nullptr;
    }
    return v;
}

const JSONHelper::Value* JSONHelper::optArray(const Value& object, const char* key, const char* file) {
    const Value* v = member(object, key);
    if (v && !v->IsArray()) {
        wrongType(file, key, "an array");
        return nullptr;
    }
    return v;
}
