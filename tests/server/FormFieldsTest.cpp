// Form decoding the standard way, and the encoder the tests and tools use.
#include <gtest/gtest.h>

#include "FormFields.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST(FormFields, DecodesTheStandardWay) {
    struct Case {
        const char* text;
        Fields fields;
    };
    const Case cases[] = {
        {"", {}},
        {"game=com.game.glim&facebookid=42", {{"game", "com.game.glim"}, {"facebookid", "42"}}},
        {"a=1+2", {{"a", "1 2"}}},                    // '+' is a space
        {"a=1%2B2%26b%3Dc%25", {{"a", "1+2&b=c%"}}},  // escapes give the raw characters back
        {"a=%e4%bd%a0%E5%A5%BD", {{"a", "\xe4\xbd\xa0\xe5\xa5\xbd"}}},
        {"a=100%&b=%4", {{"a", "100%"}, {"b", "%4"}}},  // a '%' without two hex digits stays
        {"a=%zz", {{"a", "%zz"}}},
        {"a=x=y", {{"a", "x=y"}}},            // only the first '=' splits
        {"&&a&=b&", {{"a", ""}, {"", "b"}}},  // empty pieces are skipped
        {"a%3D=1", {{"a=", "1"}}},
        {"a=%00b", {{"a", std::string("\0b", 2)}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(svc::FormFields::decode(c.text).all(), c.fields) << c.text;
    }
}

TEST(FormFields, CountsRepeatedNames) {
    auto f = svc::FormFields::decode("game=a&game=b&x=1");
    EXPECT_EQ(f.count("game"), 2u);
    EXPECT_EQ(*f.find("game"), "a");
    EXPECT_EQ(f.count("y"), 0u);
    EXPECT_EQ(f.find("y"), nullptr);
}

TEST(FormFields, EncodingRoundTripsEveryByte) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    std::string encoded = svc::formEncode(all);
    EXPECT_EQ(
        encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*-._%+"),
        std::string::npos);
    auto f = svc::FormFields::decode("v=" + encoded);
    ASSERT_NE(f.find("v"), nullptr);
    EXPECT_EQ(*f.find("v"), all);
}

}  // namespace
