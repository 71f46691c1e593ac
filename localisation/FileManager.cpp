/*
 * Gathers the label texts below an object and appends each new, non-numeric one as a row to an
 * export file beside the persistent store. File access depends on a LanguageManager instance with
 * printTextArrr set. addRootText removes the old file, so it belongs before the partText calls of
 * a run; addht carries the texts already seen from one partText call to the next.
 */
#include "localisation/FileManager.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "localisation/LanguageManager.h"

namespace {

constexpr std::string_view kWho = "text export";

// A missing manager and a switched-off export both give null, so callers need one test.
const LanguageManager* ExportingManager() {
  const LanguageManager* manager = LanguageManager::_instance.Get();
  return manager && manager->printTextArrr ? manager : nullptr;
}

// Depth first, with an object's own label before those of its children, which sets the order of
// the rows.
void CollectTexts(const hr::GameObject& object, std::vector<const hr::Text*>& out) {
  if (const hr::Text* label = object.GetComponent<hr::Text>()) out.push_back(label);
  for (const hr::Transform* child : object.GetTransform().GetChildren()) {
    CollectTexts(child->GetGameObject(), out);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// An empty path means there is nowhere to export to: no manager, no store, or a store that is not
// persistent. Callers must test for it.
std::filesystem::path FileManager::ExportPath() {
  const LanguageManager* manager = LanguageManager::_instance.Get();
  const hr::Store* store = manager ? manager->GetRuntime().GetService<hr::Store>() : nullptr;
  if (!store || !store->IsPersistent()) return {};
  return store->FilePath().parent_path() / kFileName;
}

// Accepts an optional sign, digits, an optional point and more digits, and succeeds only if that
// uses up the whole text. "-3.5" passes; "1.2.3" stops at the second point, index 3 of 5, and
// fails. No digit is required, so empty text and a lone "-" also count as numeric.
bool FileManager::IsNumeric(std::string_view value) {
  std::size_t i = 0;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  while (i < value.size() && IsDigit(value[i])) ++i;
  if (i < value.size() && value[i] == '.') ++i;
  while (i < value.size() && IsDigit(value[i])) ++i;
  return i == value.size();
}

std::string FileManager::RowFor(std::string_view text) {
  std::string row = "{\"1.0\",\"\",\"";
  for (const char c : text) {
    // The backslash goes in ahead of the character it escapes: a"b ends up as {"1.0","","a\"b"},
    // in the file.
    if (c == '"' || c == '\\') row.push_back('\\');
    if (c == '\n') {
      row += "\\n";
    } else {
      row.push_back(c);
    }
  }
  row += "\"},";
  return row;
}

void FileManager::addRootText() {
  if (!ExportingManager()) return;
  const std::filesystem::path path = ExportPath();
  if (path.empty()) {
    hr::ReportSkip(kWho, "there is no data directory (the store runs in memory)", "deleting the export file");
    return;
  }
  std::error_code error;
  // symlink_status judges a link itself and not its target, and the error code keeps a failure
  // from throwing.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_symlink(status)) {
    hr::ReportSkip(kWho, hr::Str(path.string(), " is not a file"), "deleting it");
    return;
  }
  // Removing a file that does not exist is not an error, so a first run passes quietly.
  std::filesystem::remove(path, error);
  if (error) hr::ReportSkip(kWho, hr::Str("cannot delete ", path.string(), ": ", error.message()), "starting over");
}

void FileManager::partText(hr::GameObject* gopart) {
  if (!gopart) {
    hr::ReportSkip(kWho, "no object was given", "exporting its texts");
    return;
  }
  std::vector<const hr::Text*> labels;
  CollectTexts(*gopart, labels);
  const std::filesystem::path path = ExportPath();
  for (const hr::Text* label : labels) {
    const std::string& text = label->text;
    // Texts are compared exactly, so a label repeated within or across parts gives one row.
    if (addht.contains(text) || IsNumeric(text)) continue;
    addht.emplace(text, std::string());
    WriteFile(path, RowFor(text));
  }
}

void FileManager::WriteFile(const std::filesystem::path& Path, std::string_view Strings) {
  if (!ExportingManager()) return;
  const std::filesystem::path exportPath = ExportPath();
  // Tested before the path comparison, because partText passes an empty path in this case and two
  // empty paths would compare equal.
  if (exportPath.empty()) {
    hr::Log::WarnOnce("text export: no data directory",
                      "text export: there is no data directory (the store runs in memory); nothing is written");
    return;
  }
  if (Path.lexically_normal() != exportPath.lexically_normal()) {
    hr::ReportSkip(kWho, hr::Str("it writes only its own file ", exportPath.string(), ", not ", Path.string()),
                   "the write");
    return;
  }
  // Append mode keeps earlier rows, and binary mode keeps the line end a single byte on every
  // platform.
  std::ofstream file(exportPath, std::ios::app | std::ios::binary);
  if (file) file << Strings << '\n';
  if (!file) {
    hr::Log::WarnOnce(hr::Str("text export: ", exportPath.string()),
                      hr::Str("text export: cannot write ", exportPath.string(), "; nothing is exported"));
  }
}

namespace {
const auto kRegistration = hr::Registration<FileManager>("FileManager")
    .StaticOperation("addRootText", &FileManager::addRootText)
    .StaticOperation("partText", &FileManager::partText);
}  // namespace
