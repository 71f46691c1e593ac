// LanguageConfig: the game's bilingual text table, in Chinese and in English. Static data, read
// only; the rows are content/localisation/languageconfig.txt, compiled in.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

class LanguageConfig {
public:
  LanguageConfig() = delete;

  static constexpr std::size_t kRowCount = 155;
  static constexpr std::size_t kColumnCount = 3;
  // Columns by number: the version tag ("1.0" on every row, read by no lookup), the Chinese
  // text, the English text.
  static constexpr std::size_t kVersionColumn = 0;
  static constexpr std::size_t kChineseColumn = 1;
  static constexpr std::size_t kEnglishColumn = 2;

  using Row = std::array<std::string_view, kColumnCount>;

  // The text table, rows 0 to 154 in order; repeated texts and spellings kept as written.
  static const std::array<Row, kRowCount> languageArray;
  // The alternative text list of language type 3: it holds nothing.
  static const std::span<const std::string_view> arlarr;
};
