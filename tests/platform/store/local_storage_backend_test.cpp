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

std::optional<StoreValues> Decode(const std::string& text, std::vector<std::string>* lines) {
    return DecodeStoreValues(text, [lines](const std::string& l) { lines->push_back(l); });
}

TEST(LocalStorageText, ValuesReadBackWithTheirTypes) {
    const StoreValues values = {
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"whole float", 3.f},
        {"tiny", FLT_MIN},
        {"money", 34.1f},
        {"big", FLT_MAX},
        {"nul inside", std::string("a\0b", 3)},
        {"empty", std::string()},
        {"quotes \"and\" \\ slashes", std::string("line\nbreak \xc3\xa9")},
    };
    std::vector<std::string> lines;
    auto back = Decode(EncodeStoreValues(values), &lines);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, values);
    EXPECT_TRUE(lines.empty());
}

TEST(LocalStorageText, NotANumberSurvivesAsNotANumber) {
    std::vector<std::string> lines;
    auto back = Decode(EncodeStoreValues({{"f", std::nanf("")}}), &lines);
    ASSERT_TRUE(back);
    ASSERT_TRUE(std::holds_alternative<float>(back->at("f")));
    EXPECT_TRUE(std::isnan(std::get<float>(back->at("f"))));
}

TEST(LocalStorageText, TextThatIsNotUtf8IsKeptWithReplacementCharacters) {
    std::vector<std::string> lines;
    auto back = Decode(EncodeStoreValues({{"s", std::string("ok\xff")}}), &lines);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<std::string>(back->at("s")), "ok\xef\xbf\xbd");
}

TEST(LocalStorageText, TextThatIsNotAnObjectIsNoSave) {
    for (const char* text : {"", "not json", "{\"a\": ", "[]", "3", "null", "\"text\""}) {
        std::vector<std::string> lines;
        EXPECT_FALSE(Decode(text, &lines)) << text;
    }
}

TEST(LocalStorageText, EntriesThatAreNotTypedValuesAreReportedAndLeftOut) {
    std::vector<std::string> lines;
    auto back = Decode(R"({
        "good": {"type": "int", "value": 7},
        "int as float text": {"type": "float", "value": 2},
        "bare": 5,
        "fraction": {"type": "int", "value": 1.5},
        "too big": {"type": "int", "value": 4294967296},
        "too small": {"type": "int", "value": -2147483649},
        "unknown type": {"type": "bool", "value": true},
        "float as text": {"type": "float", "value": "x"},
        "no value": {"type": "string"}
    })",
                       &lines);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (StoreValues{{"good", 7}, {"int as float text", 2.f}}));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[0].find("\"bare\""), std::string::npos) << lines[0];
}

TEST(LocalStorageText, BatchesApplyInOrderAfterAClear) {
    StoreValues values = {{"kept", 1}, {"gone", 2}, {"changed", 3}};
    StoreBatch batch;
    batch.changes = {
        {"gone", std::nullopt}, {"changed", StoreValue(std::string("now text"))}, {"new", 4.5f}};
    ApplyStoreBatch(values, batch);
    EXPECT_EQ(values,
              (StoreValues{{"kept", 1}, {"changed", std::string("now text")}, {"new", 4.5f}}));

    batch.clearAll = true;
    batch.changes = {{"after clear", 9}};
    ApplyStoreBatch(values, batch);
    EXPECT_EQ(values, (StoreValues{{"after clear", 9}}));
}

}  // namespace
}  // namespace sl
