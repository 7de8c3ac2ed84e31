// JSONHelper: each reader's rule for a member that is absent, of the right type or of the wrong
// type, on one document that holds every kind of JSON value.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/base/Log.h"
#include "shell/JSONHelper.h"

namespace {

using J = JSONHelper;

const char* kDocument =
    R"({"int":7,"neg":-3,"frac":12.9,"huge":1e300,"big":9999999999,"above":18446744073709551615,
  "text":"a\u0000b","empty":"","yes":true,"no":false,"one":1,"null":null,"obj":{"k":1},"arr":[1,2]})";

class JSONHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        // A fatal failure here makes gtest skip the test body, so no test reads a half-parsed
        // document.
        ASSERT_TRUE(gx::parseJson(kDocument, doc));
    }
    rapidjson::Document doc;
};

TEST_F(JSONHelperTest, NumbersAreTruncatedAndClampedOrTakenWholeOnly) {
    struct Case {
        const char* key;
        // A 5 in a row means the reader fell back to the default; no number in the document is 5,
        // so the two cannot be confused.
        int truncated, whole;  // optInt with the default 5
        int64_t truncated64, whole64;
    };
    // "frac" is 12.9: it truncates to 12, but WholeOnly rejects it and gives 5. "big" shows that
    // the limit belongs to the reader: WholeOnly gives 5 from optInt and 9999999999 from optInt64.
    const Case cases[] = {
        {"int", 7, 7, 7, 7},
        {"neg", -3, -3, -3, -3},
        {"frac", 12, 5, 12, 5},
        {"huge", INT_MAX, 5, INT64_MAX, 5},
        {"big", INT_MAX, 5, 9999999999, 9999999999},
        {"above", INT_MAX, 5, INT64_MAX, 5},
        {"text", 5, 5, 5, 5},
        {"yes", 5, 5, 5, 5},
        {"null", 5, 5, 5, 5},
        {"missing", 5, 5, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(J::optInt(doc, c.key, 5), c.truncated);
        EXPECT_EQ(J::optInt(doc, c.key, 5, J::Numbers::WholeOnly), c.whole);
        EXPECT_EQ(J::optInt64(doc, c.key, 5), c.truncated64);
        EXPECT_EQ(J::optInt64(doc, c.key, 5, J::Numbers::WholeOnly), c.whole64);
    }
}

TEST_F(JSONHelperTest, BooleansTextObjectsAndArrays) {
    EXPECT_TRUE(J::optBool(doc, "yes", false));
    EXPECT_TRUE(J::optBool(doc, "missing", true));
    // With a default of true, a false result proves the default was not used: a member that is
    // present but not true reads as false, and that includes null and the number 1.
    for (const char* key : {"no", "one", "text", "null", "obj"})
        EXPECT_FALSE(J::optBool(doc, key, true)) << key;

    // The length 3 is needed because a std::string built from the bare literal would stop at the
    // NUL and hold just "a".
    EXPECT_EQ(J::optString(doc, "text", "d"), std::string("a\0b", 3)) << "the full length, NUL included";
    EXPECT_EQ(J::optString(doc, "empty", "d"), "");
    EXPECT_EQ(J::optString(doc, "int", "d"), "d");
    EXPECT_EQ(J::optString(doc, "int", "d", J::Text::StringOrWholeNumber), "7");
    EXPECT_EQ(J::optString(doc, "big", "d", J::Text::StringOrWholeNumber), "9999999999");
    EXPECT_EQ(J::optString(doc, "frac", "d", J::Text::StringOrWholeNumber), "d");
    EXPECT_EQ(J::optString(doc, "missing", "d"), "d");

    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(J::optObject(doc, "obj"), nullptr);
    EXPECT_EQ(J::optInt(*J::optObject(doc, "obj"), "k", 0), 1);
    EXPECT_EQ(J::optObject(doc, "arr"), nullptr);
    EXPECT_EQ(J::optObject(doc, "missing"), nullptr);
    ASSERT_NE(J::optArray(doc, "arr"), nullptr);
    EXPECT_EQ(J::optArray(doc, "arr")->Size(), 2u);
    EXPECT_EQ(J::optArray(doc, "obj"), nullptr);

    // A value that is not an object has no members rather than tripping the library's assertion.
    const rapidjson::Value& array = *J::optArray(doc, "arr");
    EXPECT_EQ(J::member(array, "int"), nullptr);
    EXPECT_EQ(J::optInt(array, "int", 4), 4);
    // array[0] is the number 1, so the rule is checked on a scalar as well as on an array.
    EXPECT_EQ(J::optString(array[0], "x", "d", J::Text::StringOnly, "test.json"), "d");
}

}  // namespace
