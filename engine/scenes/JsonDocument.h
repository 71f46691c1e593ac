// JsonDocument: a JSON file (comments allowed) parsed together with the line of every object key,
// so that scene and template errors can point at the line that is wrong.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hr {

// Where a text stopped being JSON, and why.
struct JsonParseError {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in bytes
  std::string message;
};

class JsonDocument {
public:
  JsonDocument() = default;
  // Moving keeps the line table valid (it is keyed by the nodes the values own, which stay put);
  // copying would not, so documents are not copied.
  JsonDocument(JsonDocument&&) = default;
  JsonDocument& operator=(JsonDocument&&) = default;
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  // Scene, template and build list files larger than this are refused unread (64 MB; the
  // largest level is well under 1 MB).
  static constexpr std::size_t kFileLimitBytes = std::size_t{64} << 20;

  // Parses `text` (// and /* */ comments allowed, duplicate keys and NUL bytes refused). On
  // failure `out` is left empty and `error` says where and why.
  static bool Parse(std::string_view text, JsonDocument& out, JsonParseError& error);
  // Reads and parses a file; false with one finished message ("scenes/a.json:3:7: bad JSON:
  // ...") in `error`. `name` is how messages call the file (its content path). Only a regular
  // file of at most kFileLimitBytes is read ("scenes/a.json: cannot read PATH: not a regular
  // file (a FIFO)"); a FIFO or a device is refused without waiting on it.
  static bool Load(const std::filesystem::path& file, std::string_view name, JsonDocument& out,
                   std::string& error);

  const nlohmann::json& Root() const { return root_; }

  // The line of the key that holds `value` when it is a member of an object, else the line of the
  // '{' or '[' that opens it; `fallback` for anything else (a number inside a list, say).
  int LineOf(const nlohmann::json& value, int fallback = 0) const;

private:
  friend class JsonLineRecorder;

  // `node` is the address of a member's value, or the container an object or array owns.
  struct LineMark {
    const void* node;
    int line;
  };

  nlohmann::json root_;
  // Filled in parse order; sorted by address on the first lookup (lookups happen for errors only).
  mutable std::vector<LineMark> marks_;
  mutable bool sorted_ = false;
};

// "file:line:column: bad JSON: message".
std::string DescribeParseError(std::string_view file, const JsonParseError& error);

}  // namespace hr
