// Tests of the web save's text form: values read back with their types, broken items and
// entries, and batches applied on top. The browser test covers the item in localStorage itself.
#include "platform/store/local_storage_backend.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace sl {
namespace {

// Gathers each report line into `lines`, so a test can check how many there were as well as what
// they say. An empty optional means the text as a whole was refused, which is not the same as a
// save with no values.
std::optional<StoreValues> Decode(const std::string& text, std::vector<std::string>* lines) {
    return DecodeStoreValues(text, [lines](const std::string& l) { lines->push_back(l); });
}

TEST(LocalStorageText, ValuesReadBackWithTheirTypes) {
    // Each row sits on an edge: 1e39 is past the largest float (about 3.4e38), and "nul inside"
    // passes its length of 3 because a plain literal would end at the zero byte.
    const StoreValues values = {
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"whole float", 3.0},
        {"tiny", DBL_MIN},
        {"money", 34.1},
        {"beyond float", 1e39},
        {"big", DBL_MAX},
        {"nul inside", std::string("a\0b", 3)},
        {"empty", std::string()},
        {"quotes \"and\" \\ slashes", std::string("line\nbreak \xc3\xa9")},
    };
    std::vector<std::string> lines;
    auto back = Decode(EncodeStoreValues(values), &lines);
    ASSERT_TRUE(back);
    // Comparing two variants compares which type they hold before the value, so 3.0 coming back as
    // the int 3 would fail here.
    EXPECT_EQ(*back, values);
    EXPECT_TRUE(lines.empty());
}

TEST(LocalStorageText, MoneyBeyondFloatRangeReadsBackAsThatNumber) {
    std::vector<std::string> lines;
    // A detour through float would turn 1e39 into infinity, so the value has to stay a double both
    // ways.
    auto back = Decode(EncodeStoreValues({{"MoneyTotalIncome", 1e39}}), &lines);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<double>(back->at("MoneyTotalIncome")), 1e39);
}

TEST(LocalStorageText, TextThatIsNotUtf8IsKeptWithReplacementCharacters) {
    std::vector<std::string> lines;
    // The byte 0xff can't occur in UTF-8. The bytes expected back, ef bf bd, are U+FFFD; the key
    // and the readable "ok" before it must survive.
    auto back = Decode(EncodeStoreValues({{"s", std::string("ok\xff")}}), &lines);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<std::string>(back->at("s")), "ok\xef\xbf\xbd");
}

TEST(LocalStorageText, TextThatIsNotAnObjectIsNoSave) {
    // The empty text and the one cut off after "a" fail to parse. The last four are valid JSON, so
    // they are refused only because the top level has to be an object.
    for (const char* text : {"", "not json", "{\"a\": ", "[]", "3", "null", "\"text\""}) {
        std::vector<std::string> lines;
        EXPECT_FALSE(Decode(text, &lines)) << text;
    }
}

// One entry per row, beside a good one that must keep its value whatever its neighbour holds.
TEST(LocalStorageText, OneBadEntryIsLeftOutWithOneLineAndTheOthersKeepTheirValues) {
    struct Case {
        const char* entry;
        std::optional<StoreValue> read;  // nullopt: left out with one line naming the key
    };
    // The number decides, not its spelling: 2 under float reads as 2.0 and 3.0 under int as 3.
    // 4294967296 is 2 to the 32nd, which would become 0 if cut to 32 bits, and -2147483649 is one
    // below INT_MIN.
    const Case cases[] = {
        {R"({"type": "float", "value": 2})", StoreValue(2.0)},
        {R"({"type": "int", "value": 3.0})", StoreValue(3)},
        {R"({"type": "int", "value": -2147483648.0})", StoreValue(INT_MIN)},
        {R"({"type": "float", "value": 1e39})", StoreValue(1e39)},
        {R"(5)", std::nullopt},
        {R"({"type": "int", "value": 1.5})", std::nullopt},
        {R"({"type": "int", "value": 4294967296})", std::nullopt},
        {R"({"type": "int", "value": -2147483649})", std::nullopt},
        {R"({"type": "int", "value": 1e300})", std::nullopt},
        {R"({"type": "int", "value": "7"})", std::nullopt},
        {R"({"type": "float", "value": null})", std::nullopt},
        {R"({"type": "float", "value": "x"})", std::nullopt},
        {R"({"type": "float", "value": [1]})", std::nullopt},
        {R"({"type": "bool", "value": true})", std::nullopt},
        {R"({"type": 1, "value": 1})", std::nullopt},
        {R"({"type": "string"})", std::nullopt},
        {R"({"type": "string", "value": 4})", std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // In the raw string the key's \n is a backslash and an n, which JSON decodes to a real
        // line break. That is why the expected key below is written as an ordinary literal.
        auto back =
            Decode(std::string(R"({"good": {"type": "int", "value": 7}, "k\n": )") + c.entry + "}",
                   &lines);
        ASSERT_TRUE(back) << c.entry;
        StoreValues expected{{"good", 7}};
        if (c.read) expected["k\n"] = *c.read;
        EXPECT_EQ(*back, expected) << c.entry;
        ASSERT_EQ(lines.size(), c.read ? 0u : 1u) << c.entry;
        // The key is named with its control character escaped, so the line stays one line.
        if (!c.read) {
            EXPECT_NE(lines[0].find("\"k\\x0a\""), std::string::npos) << lines[0];
            EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        }
    }
}

TEST(LocalStorageText, BatchesApplyInOrderAfterAClear) {
    StoreValues values = {{"kept", 1}, {"gone", 2}, {"changed", 3}};
    StoreBatch batch;
    // In a batch nullopt deletes the key and a value sets it, even when the type changes, as
    // "changed" does from int to text. "kept" isn't named and must stay.
    batch.changes = {
        {"gone", std::nullopt}, {"changed", StoreValue(std::string("now text"))}, {"new", 4.5}};
    ApplyStoreBatch(values, batch);
    EXPECT_EQ(values,
              (StoreValues{{"kept", 1}, {"changed", std::string("now text")}, {"new", 4.5}}));

    // The clear has to run before the changes of the same batch; the other way round it would wipe
    // "after clear" as well.
    batch.clearAll = true;
    batch.changes = {{"after clear", 9}};
    ApplyStoreBatch(values, batch);
    EXPECT_EQ(values, (StoreValues{{"after clear", 9}}));
}

}  // namespace
}  // namespace sl
