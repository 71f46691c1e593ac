#include "localisation/LanguageConfig.h"

namespace {

// The rows are written in the table file as C++ initializers, one a line; the build copies the
// file next to this source's object (localisation/CMakeLists.txt).
constexpr LanguageConfig::Row kRows[] = {
#include "languageconfig.inc"
};
static_assert(std::size(kRows) == LanguageConfig::kRowCount,
              "content/localisation/languageconfig.txt must hold exactly 155 rows");

constexpr std::array<LanguageConfig::Row, LanguageConfig::kRowCount> ToArray() {
  std::array<LanguageConfig::Row, LanguageConfig::kRowCount> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = kRows[i];
  return rows;
}

}  // namespace

constinit const std::array<LanguageConfig::Row, LanguageConfig::kRowCount>
    LanguageConfig::languageArray = ToArray();

constinit const std::span<const std::string_view> LanguageConfig::arlarr{};
