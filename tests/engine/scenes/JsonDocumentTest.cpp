// Line numbers of keys in parsed JSON, and where bad JSON stops.
#include <gtest/gtest.h>

#include "engine/scenes/JsonDocument.h"

namespace hr {
namespace {

// The text mixes both line endings, and both comment kinds, with a newline inside a string value.
// Counting must follow the raw text, not the tokens that remain once comments are dropped.
TEST(JsonDocumentTest, EveryKeyKnowsItsLineThroughCommentsAndLineEndings) {
  const std::string text =
      "// a comment line\r\n"                          // 1
      "{ \"objects\": [\r\n"                             // 2
      "  /* a block comment\n"                          // 3
      "     over two lines */ { \"name\": \"a\\nb\",\n"  // 4: the escaped newline is no line
      "    \"position\": [1, 2,\n"                      // 5
      "                 3] },\n"                         // 6
      "  { \"name\": \"//not a comment\" } ] }\n";       // 7
  JsonDocument document;
  JsonParseError error;
  ASSERT_TRUE(JsonDocument::Parse(text, document, error)) << error.message;
  const nlohmann::json& root = document.Root();
  const nlohmann::json& objects = root["objects"];
  EXPECT_EQ(document.LineOf(root), 2);
  EXPECT_EQ(document.LineOf(objects), 2);
  EXPECT_EQ(document.LineOf(objects[0]), 4);  // an array entry: the line of its '{'
  EXPECT_EQ(document.LineOf(objects[0]["name"]), 4);
  EXPECT_EQ(objects[0]["name"], "a\nb");
  EXPECT_EQ(document.LineOf(objects[0]["position"]), 5);
  // The second argument is what LineOf returns for a value whose line is not recorded.
  EXPECT_EQ(document.LineOf(objects[0]["position"][2], -1), -1);  // a number in a list: no key
  EXPECT_EQ(document.LineOf(objects[1]["name"]), 7);
  EXPECT_EQ(objects[1]["name"], "//not a comment");
}

TEST(JsonDocumentTest, LinesSurviveMovingTheDocument) {
  JsonDocument document;
  JsonParseError error;
  ASSERT_TRUE(JsonDocument::Parse("{\n\"a\": [\n{\n\"b\": 1}]}", document, error));
  const JsonDocument moved = std::move(document);
  EXPECT_EQ(moved.LineOf(moved.Root()["a"][0]["b"]), 4);
}

// The column is where the parser stopped: the last character it read.
TEST(JsonDocumentTest, BadJsonNamesLineAndColumn) {
  struct Case {
    std::string_view text;
    int line;
    int column;
    const char* reason;
  };
  const Case cases[] = {
      {"{ \"a\": 1,\n  \"b\": 2\n  \"c\": 3 }", 3, 5, "expected '}'"},
      {"{ \"a\": [1, 2,, 3] }", 1, 14, "unexpected ','"},
      {"{\n  \"a\": tru }", 2, 11, "invalid literal"},
      {"{ \"a\": \"open\n\" }", 1, 13, "control character"},
      {"{ \"a\": 1 }\n\n", 0, 0, nullptr},
      {"", 1, 1, "unexpected end of input"},
      {"{ \"a\": 1 } trailing", 1, 14, "expected end of input"},
      {"{ \"a\": 1, /* never closed", 1, 26, "comment"},
      {"{ \"twice\": 1,\n  \"twice\": 2 }", 2, 0, "duplicate key \"twice\""},
      // The parser would take a NUL for the end of the text and drop the rest unread.
      {std::string_view("{ \"a\": 1 }\n\0{ \"b\": 2 }", 22), 2, 1, "a NUL byte"},
      {std::string_view("{ \"a\": \"x\0y\" }", 14), 1, 10, "a NUL byte"},
  };
  for (const Case& c : cases) {
    JsonDocument document;
    JsonParseError error;
    const bool parsed = JsonDocument::Parse(c.text, document, error);
    if (!c.reason) {
      EXPECT_TRUE(parsed) << c.text;
      continue;
    }
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text << "\n" << error.message;
    EXPECT_EQ(error.column, c.column) << c.text << "\n" << error.message;
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    EXPECT_EQ(error.message.find("json.exception"), std::string::npos) << error.message;
    EXPECT_TRUE(document.Root().is_null());
  }
  EXPECT_EQ(DescribeParseError("scenes/a.json", {3, 7, "unexpected ','"}),
            "scenes/a.json:3:7: bad JSON: unexpected ','");
}

}  // namespace
}  // namespace hr
