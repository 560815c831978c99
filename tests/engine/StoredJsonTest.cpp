/*
 * Pins how stored JSON is written, parsed and read, and how identifiers turn into text and back.
 * Most tests are tables of edge values, and several feed the written text back through the parser
 * to show that nothing is lost. A value that cannot be written raises EncodingError, and text or
 * members that cannot be read raise DecodingError, while a number that is no 64-bit integer merely
 * gives an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Identifier.h"
#include "engine/StoredJson.h"

namespace skerryvale {
namespace {

TEST(StoredJson, WritesCompactInInsertionOrder) {
    StoredJson doc = StoredJson::object();
    // The names are added out of alphabetical order, so a writer that sorted its members would
    // fail.
    doc["zeta"] = 1;
    doc["alpha"] = StoredJson::array({true, nullptr, "x\"y"});
    doc["mid"] = StoredJson::object();
    EXPECT_EQ(storedjson::write(doc), R"({"zeta":1,"alpha":[true,null,"x\"y"],"mid":{}})");
}

TEST(StoredJson, EscapesMemberNames) {
    StoredJson doc = StoredJson::object();
    doc["q\"b\\s\n"] = 1;
    doc["été"] = 2;
    const std::string text = storedjson::write(doc);
    EXPECT_EQ(text, "{\"q\\\"b\\\\s\\u000a\":1,\"été\":2}");
    EXPECT_EQ(storedjson::parse(text), doc);
    StoredJson bad = StoredJson::object();
    // The byte 0xFF never occurs in UTF-8, so member names have to be checked as well as string
    // values.
    bad[std::string("\xff")] = 1;
    EXPECT_THROW(storedjson::write(bad), EncodingError);
}

TEST(StoredJson, WritesShortestRoundTripDoubles) {
    struct Case {
        double value;
        const char* text;
    };
    // A whole number loses its fraction, as in 100, but negative zero keeps it, and its sign has
    // to survive the way back.
    const Case cases[] = {
        {0.1, "0.1"},
        {2.5, "2.5"},
        {100.0, "100"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {5e-324, "5e-324"},
        {1e21, "1e+21"},
        {-0.0, "-0.0"},
        {-1.5, "-1.5"},
    };
    for (const Case& c : cases) {
        std::string text = storedjson::write(StoredJson(c.value));
        EXPECT_EQ(text, c.text);
        double back = *storedjson::numberValue(storedjson::parse(text));
        EXPECT_EQ(back, c.value) << c.text;
        // -0.0 == 0.0 holds, so the comparison above cannot notice a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << c.text;
    }
}

TEST(StoredJson, RefusesToWriteWhatCannotBeReadBack) {
    // JSON has no spelling for NaN or infinity.
    EXPECT_THROW(storedjson::write(StoredJson(std::nan(""))), EncodingError);
    EXPECT_THROW(storedjson::write(StoredJson(std::numeric_limits<double>::infinity())),
                 EncodingError);
    EXPECT_THROW(storedjson::write(StoredJson(std::string("\xff\xfe"))), EncodingError);
}

TEST(StoredJson, ParseBoundsSizeDepthAndSyntax) {
    EXPECT_NO_THROW(storedjson::parse("[1,2]"));
    // The text is 5 bytes long, one over the limit given here.
    EXPECT_THROW(storedjson::parse("[1,2]", 4), DecodingError);
    // Nesting 32 levels deep is accepted and 33 is refused.
    EXPECT_NO_THROW(storedjson::parse(std::string(32, '[') + std::string(32, ']')));
    EXPECT_THROW(storedjson::parse(std::string(33, '[') + std::string(33, ']')), DecodingError);
    // Brackets inside strings do not count.
    EXPECT_NO_THROW(storedjson::parse("[\"" + std::string(100, '[') + "\\\"\"]"));
    // Most of these break the syntax; 1e999 is well formed but too large for a double, and 0xFF is
    // not valid UTF-8.
    for (const char* bad : {"", "{", "[1,]", "{\"a\":}", "nul", "\"\xff\"", "1 2", "1e999"}) {
        EXPECT_THROW(storedjson::parse(bad), DecodingError) << bad;
    }
}

TEST(StoredJson, IntegerValuesMustBeIntegralAndFit) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The value decides, not the spelling, so 4.0 and 1e3 count as integers. 9223372036854775808
    // is 2^63, one above the largest value that fits.
    const Case cases[] = {
        {"3", 3},
        {"-3", -3},
        {"4.0", 4},
        {"1e3", 1000},
        {"0.5", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"1e19", std::nullopt},
        {"\"3\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storedjson::integerValue(storedjson::parse(c.text)), c.value) << c.text;
    }
}

TEST(StoredJson, MembersTreatNullAsAbsent) {
    StoredJson doc = storedjson::parse(R"({"a":null,"b":2,"c":"x"})");
    EXPECT_EQ(storedjson::optionalMember(doc, "a"), nullptr);
    EXPECT_EQ(storedjson::optionalInteger(doc, "b"), 2);
    // A required member that is null fails like one of the wrong type, and the number 2 is not
    // taken for a bool.
    EXPECT_THROW(storedjson::requiredInteger(doc, "a"), DecodingError);
    EXPECT_THROW(storedjson::requiredInteger(doc, "c"), DecodingError);
    EXPECT_THROW(storedjson::requiredBool(doc, "b"), DecodingError);
    EXPECT_THROW(storedjson::optionalMember(StoredJson::array(), "a"), DecodingError);
    try {
        storedjson::requiredNumber(doc, "missing");
        ADD_FAILURE();
    } catch (const DecodingError& e) {
        // The message has to name the member that was asked for.
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    }
}

TEST(Identifier, ParsesEitherCaseAndWritesUpperCase) {
    auto id = Identifier::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->bytes[0], 0xE6);
    EXPECT_EQ(id->bytes[15], 0x5F);
    EXPECT_EQ(id->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(Identifier::parse(id->text()), id);
    // In order: empty, no hyphens, a digit short, a digit too many, a hyphen one place early at
    // the right total length, and a letter that is no hex digit.
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
          "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
          "G621E1F8-C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(Identifier::parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace skerryvale
