// The text table and the text lookup: which row a text is found in, and what it turns into.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "localisation/LanguageConfig.h"
#include "localisation/LanguageManager.h"
#include "platform/host/Host.h"

namespace {

TEST(LanguageTableTest, HoldsTheRowsInOrderWithTheVersionOnEach) {
  const auto& rows = LanguageConfig::languageArray;
  ASSERT_EQ(rows.size(), 155u);
  for (const LanguageConfig::Row& row : rows) {
    EXPECT_EQ(row[0], "1.0");
    EXPECT_FALSE(row[2].empty());
  }
  EXPECT_EQ(rows[0], (LanguageConfig::Row{"1.0", "树叶伪装", "Leaf camouflage"}));
  EXPECT_EQ(rows[29], (LanguageConfig::Row{"1.0", "BG", "加载"}));
  EXPECT_EQ(rows[45], (LanguageConfig::Row{"1.0", "伤害", "Busines Man"}));
  EXPECT_EQ(rows[154], (LanguageConfig::Row{"1.0", "太阳眼镜", "Sun Glasses"}));
  // Repeated texts stay on their rows: the lower one is the one a lookup finds.
  EXPECT_EQ(rows[17][2], "Pistol");
  EXPECT_EQ(rows[39][2], "Pistol");
  for (const int none : {108, 117, 139, 152}) EXPECT_EQ(rows[none], (LanguageConfig::Row{"1.0", "无", "None"}));
  EXPECT_TRUE(LanguageConfig::arlarr.empty());
}

struct Lookup {
  int searchColumn;  // LanguageManager::changeType
  int hostCode;
  std::string text;
  std::string shown;
};

class LanguageLookupTest : public ::testing::TestWithParam<Lookup> {
protected:
  void TearDown() override {
    LanguageManager::changeType = 2;
    hr::Host::SetLanguageCodeOverride(std::nullopt);
  }
};

TEST_P(LanguageLookupTest, FindsTheFirstRowInTheSearchColumn) {
  const Lookup& lookup = GetParam();
  LanguageManager::changeType = lookup.searchColumn;
  hr::Host::SetLanguageCodeOverride(lookup.hostCode);  // no manager runs: the host's code counts
  EXPECT_EQ(LanguageManager::getLanguageText(lookup.text), lookup.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageLookupTest, ::testing::Values(
    Lookup{2, 1, "Pistol", "手枪"},          // the first of the two "Pistol" rows
    Lookup{2, 1, "加载", "BG"},              // row 29 keeps it in the English column
    Lookup{2, 1, "War Woman", "女战士"},
    Lookup{2, 1, "Rare Rainbow Niper", "稀有彩虹狙击枪"},
    Lookup{2, 1, "pistol", "pistol"},        // exact and case-sensitive
    Lookup{2, 1, "PLAY", "PLAY"},            // no row: unchanged
    Lookup{2, 1, "", ""},
    Lookup{2, 1, "手枪", "手枪"},            // a translated text is not found again
    Lookup{2, 0, "Pistol", "Pistol"},
    Lookup{2, 9, "PAUSE", "PAUSE"},          // French reads English
    Lookup{1, 0, "手枪", "Pistol"},          // scenes authored in Chinese
    Lookup{1, 1, "暂停", "暂停"},
    Lookup{1, 2, "简单", "Easy Room"},       // Japanese has no column: English, from the first row
    Lookup{1, 0, "Pistol", "Pistol"}));

}  // namespace
