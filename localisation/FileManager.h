// FileManager: the text export, a development aid. It collects the texts of labels (the ones the
// table cannot translate yet) as new table rows, each text once per run, in languageconfig.txt in
// the player's data directory, beside the store. Writes only while the language manager's
// `printTextArrr` is set. Nothing in the game calls it; a scenario may
// (`call FileManager.addRootText`, `call FileManager.partText @Canvas`).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hr {
class GameObject;
}

class FileManager {
public:
  FileManager() = delete;

  // The export file's name in the data directory.
  static constexpr std::string_view kFileName = "languageconfig.txt";

  // The texts exported this run (text -> empty string).
  static inline std::unordered_map<std::string, std::string> addht;

  // Deletes the export file if it exists (while the export is on).
  static void addRootText();
  // Exports the texts of the subtree of `gopart`, inactive objects included: every label text not
  // exported yet and not numeric, one row a line.
  static void partText(hr::GameObject* gopart);
  // Appends `Strings` and a line break to the file at `Path`, created when missing; only while a
  // manager with `printTextArrr` runs, and only to the export file: any other path is refused.
  static void WriteFile(const std::filesystem::path& Path, std::string_view Strings);
  // Whether `value` matches ^[+-]?\d*[.]?\d*$ (digits 0 to 9); the empty text does.
  static bool IsNumeric(std::string_view value);

  // The export file, or empty when there is no manager or its store runs without a data
  // directory.
  static std::filesystem::path ExportPath();
  // One table row for `text`, with an empty Chinese cell: {"1.0","","text"}, (quotes and
  // backslashes escaped, line breaks written \n, so that every row stays one line).
  static std::string RowFor(std::string_view text);
};
