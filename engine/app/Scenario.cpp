/*
 * Turns the text of a scenario into a list of commands and a list of errors, without running
 * anything. ScenarioScript::Parse cuts the text into lines, Tokenize cuts a line into words and
 * quoted texts, and a LineParser made for that line fills in one ScenarioCommand. A bad line adds
 * an error and is left out while reading goes on, so one pass reports every bad line. The good
 * lines still come back beside the errors, so look at the errors before using the commands. Inside
 * LineParser an empty string means success, and other text is the reason for a failure.
 */
#include "engine/app/Scenario.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/CharConv.h"
#include "engine/core/MappedFile.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

// One word of a line, with its quotes and escapes already resolved. Since `quoted` looks at the
// first character alone, @"My Door" becomes the unquoted text "@My Door" and still works as a path
// marker. A pair of empty quotes gives a token with empty text, which counts as an argument.
struct Token {
  std::string text;
  bool quoted = false;  // began with a quote: a string literal, never a number or a path marker
};

// '\r' counts as a blank, so a file with CRLF line ends reads like one with LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits a line into tokens. Double quotes group blanks into a token (\" and \\ escape inside
// them); '#' outside quotes starts a comment. `source` receives the line without its comment.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& source,
              std::string& error) {
  // Gives `source` the same form on both ways out: the line up to `end`, without blanks at either
  // side.
  const auto trimmed = [&](std::size_t end) {
    std::size_t first = 0;
    while (first < end && IsBlank(line[first])) ++first;
    while (end > first && IsBlank(line[end - 1])) --end;
    return std::string(line.substr(first, end - first));
  };
  std::size_t i = 0;
  std::size_t end = line.size();  // where the command text ends (a comment or the line's end)
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    if (line[i] == '#') {
      end = i;
      break;
    }
    Token token;
    token.quoted = line[i] == '"';
    bool inQuotes = false;
    bool comment = false;
    // A blank ends the token outside quotes, and quotes may open and close in the middle of one:
    // Menu/"Play Button" is a single token, Menu/Play Button.
    while (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
      const char c = line[i];
      if (inQuotes) {
        // Both characters are consumed together, so an escaped quote doesn't close the text. A
        // backslash before anything else stays as it is: \n remains two characters.
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          token.text.push_back(line[i + 1]);
          i += 2;
          continue;
        }
        if (c == '"') inQuotes = false;
        else token.text.push_back(c);
      } else if (c == '"') {
        inQuotes = true;
      } else if (c == '#') {
        // A comment may start right after a word: "wait 2#pause" gives the tokens "wait" and "2".
        // A name containing '#' therefore needs quotes.
        comment = true;
        break;
      } else {
        token.text.push_back(c);
      }
      ++i;
    }
    if (inQuotes) {
      // The whole line is shown, because a '#' after the open quote was part of the text and not a
      // comment.
      source = trimmed(line.size());
      error = "a quoted text is not closed";
      return false;
    }
    // Stored before the comment ends the line, or the word touching the '#' would be lost.
    tokens.push_back(std::move(token));
    if (comment) {
      end = i;
      break;
    }
  }
  source = trimmed(end);
  return true;
}

// Refuses quoted, negative and non-finite values but lets 0 through; Timeout rules out 0 itself.
bool ParseSeconds(const Token& token, double& out) {
  if (token.quoted) return false;
  const char* begin = token.text.data();
  const char* end = begin + token.text.size();
  const auto result = FromChars(begin, end, out);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(out) && out >= 0.0;
}

// std::from_chars takes a minus sign but no plus, and the whole token must be used up: "5.0" stops
// at the dot and is refused. A number beyond 64 bits fails too.
bool ParseInteger(const Token& token, std::int64_t& out) {
  if (token.quoted) return false;
  const char* begin = token.text.data();
  const char* end = begin + token.text.size();
  const auto result = std::from_chars(begin, end, out);
  return result.ec == std::errc() && result.ptr == end && !token.text.empty();
}

// Compares whole tokens, so "<" can't match the start of "<=" and the order of the table is free.
// An operator needs blanks around it to be a token of its own. CompareOpText is the way back; a
// new operator belongs in both.
bool ParseCompare(std::string_view text, CompareOp& out) {
  static constexpr std::pair<std::string_view, CompareOp> kOps[] = {
      {"==", CompareOp::Equal}, {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
      {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater}, {">=", CompareOp::GreaterEqual}};
  for (const auto& [name, op] : kOps) {
    if (text == name) {
      out = op;
      return true;
    }
  }
  return false;
}

bool ParseAction(std::string_view text, InputAction& out) {
  if (text == "down") out = InputAction::Down;
  else if (text == "up") out = InputAction::Up;
  else if (text == "tap") out = InputAction::Tap;
  else return false;
  return true;
}

// "TYPE.MEMBER", both parts non-empty and without further dots.
bool SplitMember(std::string_view text, std::string& type, std::string& member) {
  const std::size_t dot = text.find('.');
  // Refuses "health", ".health" and "Player.". The test for a missing dot comes first because npos
  // + 1 wraps to 0.
  if (dot == text.npos || dot == 0 || dot + 1 == text.size()) return false;
  if (text.find('.', dot + 1) != text.npos) return false;
  type = std::string(text.substr(0, dot));
  member = std::string(text.substr(dot + 1));
  return true;
}

// Quotes force text: "5" in quotes is a string, while a bare 5 is left to ParseValueLiteral.
Value LiteralOf(const Token& token) {
  return token.quoted ? Value(token.text) : ParseValueLiteral(token.text);
}

// Parses the tokens of one command (the first is the command's name). Returns the reason when
// they do not make a command.
class LineParser {
public:
  LineParser(const std::vector<Token>& tokens, ScenarioCommand& command)
      : tokens_(tokens), command_(command) {}

  // Needs at least one token, which ScenarioScript::Parse ensures by skipping empty lines. The
  // parsing methods write to the command as they go, so after a failure it is half filled and has
  // to be dropped.
  std::string Parse() {
    const std::string& name = tokens_[0].text;
    if (tokens_[0].quoted) return "a command starts with its name, not a quoted text";
    if (name == "wait") return Wait();
    if (name == "frames") return Frames();
    if (name == "until") return Until();
    if (name == "call") return Call();
    if (name == "click") return Subject(ScenarioCommandKind::Click, "click PATH");
    if (name == "key") return Input(ScenarioCommandKind::Key);
    if (name == "button") return Input(ScenarioCommandKind::Button);
    if (name == "axis") return Axis();
    if (name == "set-pref") return Pref(ScenarioCommandKind::SetPref);
    if (name == "expect-pref") return Pref(ScenarioCommandKind::ExpectPref);
    if (name == "expect") return Expect();
    if (name == "screenshot") return Subject(ScenarioCommandKind::Screenshot, "screenshot FILE");
    if (name == "app-event") return ApplicationEvent();
    if (name == "quit") return Quit();
    return "unknown command \"" + name + "\"";
  }

private:
  // Includes the command's name, so "wait 2" counts 2.
  std::size_t Count() const { return tokens_.size(); }

  std::string Usage(const char* usage) const { return Str("expected: ", usage); }

  std::string Wait() {
    command_.kind = ScenarioCommandKind::Wait;
    if (Count() != 2) return Usage("wait SECONDS");
    if (!ParseSeconds(tokens_[1], command_.seconds))
      return "\"" + tokens_[1].text + "\" is not a number of seconds";
    return {};
  }

  std::string Frames() {
    command_.kind = ScenarioCommandKind::Frames;
    if (Count() != 2) return Usage("frames N");
    if (!ParseInteger(tokens_[1], command_.number) || command_.number < 0)
      return "\"" + tokens_[1].text + "\" is not a number of frames";
    return {};
  }

  // The optional timeout at `index`; the default when absent.
  std::string Timeout(std::size_t index) {
    // Set first, so an absent timeout leaves the default. In `until log "Ready"` the count is 3,
    // so Timeout(3) finds nothing to read; `until log "Ready" 5` has a token at index 3 and waits
    // up to 5 seconds.
    command_.seconds = ScenarioScript::kDefaultTimeoutSeconds;
    if (Count() <= index) return {};
    if (!ParseSeconds(tokens_[index], command_.seconds) || command_.seconds <= 0.0)
      return "the timeout \"" + tokens_[index].text + "\" is not a number of seconds above 0";
    return {};
  }

  std::string Until() {
    // The bare word log picks this form. In quotes it goes on to the field form.
    if (Count() >= 2 && !tokens_[1].quoted && tokens_[1].text == "log") {
      command_.kind = ScenarioCommandKind::UntilLog;
      if (Count() < 3 || Count() > 4) return Usage("until log \"TEXT\" [SECONDS]");
      command_.subject = tokens_[2].text;
      return Timeout(3);
    }
    command_.kind = ScenarioCommandKind::UntilField;
    if (Count() < 4 || Count() > 5)
      return Usage("until log \"TEXT\" [SECONDS], or until [PATH:]TYPE.FIELD OP VALUE [SECONDS]");
    // The check takes the tokens at 1 to 3 and the timeout follows: in "until Player.health >= 3
    // 10" the value is 3 and the timeout 10.
    if (std::string reason = FieldCheck(1); !reason.empty()) return reason;
    return Timeout(4);
  }

  // "[PATH:]TYPE.MEMBER": the object path, when there is one, goes to `subject`.
  std::string Target(std::string_view text, const char* what) {
    // The last colon separates the path, so the path may contain colons and dots:
    // "A:B:Player.health" gives subject "A:B", type "Player" and member "health". Without a colon
    // the subject stays as it was.
    if (const std::size_t colon = text.rfind(':'); colon != text.npos) {
      if (colon == 0) return "the object path before ':' is empty";
      command_.subject = std::string(text.substr(0, colon));
      text = text.substr(colon + 1);
    }
    if (!SplitMember(text, command_.typeName, command_.member))
      return Str("\"", text, "\" is not ", what);
    return {};
  }

  // [PATH:]TYPE.FIELD OP VALUE at `index`.
  std::string FieldCheck(std::size_t index) {
    // Reads three tokens from `index` on without checking that they exist; callers must have
    // checked the count, as Until and Expect do.
    if (std::string reason = Target(tokens_[index].text, "TYPE.FIELD"); !reason.empty())
      return reason;
    if (!ParseCompare(tokens_[index + 1].text, command_.compare))
      return "\"" + tokens_[index + 1].text + "\" is not one of == != < <= > >=";
    command_.value = LiteralOf(tokens_[index + 2]);
    return {};
  }

  std::string Call() {
    command_.kind = ScenarioCommandKind::Call;
    if (Count() < 2 || Count() > 3) return Usage("call [PATH:]TYPE.OPERATION [ARG]");
    if (std::string reason = Target(tokens_[1].text, "TYPE.OPERATION"); !reason.empty())
      return reason;
    if (Count() == 3) {
      const Token& argument = tokens_[2];
      // An unquoted '@' marks an object path: "call Door.Open @Room/Key" stores "Room/Key" and
      // sets objectArgument. In quotes, "@Room/Key" is plain text. Without an argument both fields
      // keep their defaults.
      if (!argument.quoted && !argument.text.empty() && argument.text[0] == '@') {
        if (argument.text.size() == 1) return "the object path after '@' is empty";
        command_.objectArgument = true;
        command_.value = Value(argument.text.substr(1));
      } else {
        command_.value = LiteralOf(argument);
      }
    }
    return {};
  }

  // Serves the commands whose one argument is a path or file name; quotes make no difference to
  // it.
  std::string Subject(ScenarioCommandKind kind, const char* usage) {
    command_.kind = kind;
    if (Count() != 2 || tokens_[1].text.empty()) return Usage(usage);
    command_.subject = tokens_[1].text;
    return {};
  }

  std::string Input(ScenarioCommandKind kind) {
    command_.kind = kind;
    const char* usage = kind == ScenarioCommandKind::Key ? "key NAME down|up|tap"
                                                         : "button NAME down|up|tap";
    if (Count() != 3 || tokens_[1].text.empty()) return Usage(usage);
    // The name is stored without being looked up. For keys, the hook installed by DeviceBackend
    // does that when the command runs.
    command_.subject = tokens_[1].text;
    if (!ParseAction(tokens_[2].text, command_.action))
      return "\"" + tokens_[2].text + "\" is not down, up or tap";
    return {};
  }

  std::string Axis() {
    command_.kind = ScenarioCommandKind::Axis;
    if (Count() != 3 || tokens_[1].text.empty()) return Usage("axis NAME VALUE");
    command_.subject = tokens_[1].text;
    const Value value = LiteralOf(tokens_[2]);
    float number = 0;
    // Text is ruled out before the conversion to float is tried. The result is stored as a float
    // value, however the number was written.
    if (tokens_[2].quoted || value.GetKind() == ValueKind::String || !value.ToFloat(number))
      return "\"" + tokens_[2].text + "\" is not a number";
    command_.value = Value(number);
    return {};
  }

  std::string Pref(ScenarioCommandKind kind) {
    command_.kind = kind;
    if (Count() != 3 || tokens_[1].text.empty())
      return Usage(kind == ScenarioCommandKind::SetPref ? "set-pref KEY VALUE" : "expect-pref KEY VALUE");
    command_.subject = tokens_[1].text;
    // Read as 64 bits and then checked against the range of int, so 3000000000 is refused here
    // instead of being cut down to 32 bits later.
    if (!ParseInteger(tokens_[2], command_.number) ||
        command_.number < std::numeric_limits<int>::min() ||
        command_.number > std::numeric_limits<int>::max())
      return "\"" + tokens_[2].text + "\" is not a stored value (a 32-bit integer)";
    return {};
  }

  std::string Expect() {
    if (Count() < 2) return Usage("expect log|active|text|scene ..., or expect [PATH:]TYPE.FIELD OP VALUE");
    // A quoted second word is treated as empty, so it matches no keyword below and is tried as a
    // field. The conditional yields a temporary string, which the reference keeps alive until the
    // method returns.
    const std::string& what = tokens_[1].quoted ? std::string() : tokens_[1].text;
    if (what == "log") {
      command_.kind = ScenarioCommandKind::ExpectLog;
      if (Count() != 3) return Usage("expect log \"TEXT\"");
      command_.subject = tokens_[2].text;
      return {};
    }
    if (what == "active") {
      command_.kind = ScenarioCommandKind::ExpectActive;
      if (Count() != 4 || tokens_[2].text.empty()) return Usage("expect active PATH true|false");
      command_.subject = tokens_[2].text;
      if (tokens_[3].text == "true") command_.expectActive = true;
      else if (tokens_[3].text == "false") command_.expectActive = false;
      else return "\"" + tokens_[3].text + "\" is not true or false";
      return {};
    }
    if (what == "text") {
      command_.kind = ScenarioCommandKind::ExpectText;
      if (Count() != 4 || tokens_[2].text.empty()) return Usage("expect text PATH \"TEXT\"");
      command_.subject = tokens_[2].text;
      // Kept as text even when unquoted, so "expect text Score 10" holds the text 10 and not a
      // number. An empty text is allowed, for checking that a label is blank.
      command_.value = Value(tokens_[3].text);
      return {};
    }
    if (what == "scene") {
      command_.kind = ScenarioCommandKind::ExpectScene;
      if (Count() != 3 || tokens_[2].text.empty()) return Usage("expect scene NAME|INDEX");
      // "2" is an index, while "Menu" and "-1" are names. ParseInteger refuses quoted tokens, so
      // "2" in quotes means a scene of that name.
      command_.sceneByIndex = ParseInteger(tokens_[2], command_.number) && command_.number >= 0;
      command_.subject = tokens_[2].text;
      return {};
    }
    command_.kind = ScenarioCommandKind::ExpectField;
    if (Count() != 4)
      return Usage("expect log|active|text|scene ..., or expect [PATH:]TYPE.FIELD OP VALUE");
    return FieldCheck(1);
  }

  std::string ApplicationEvent() {
    command_.kind = ScenarioCommandKind::AppEvent;
    constexpr const char* kUsage =
        "app-event focus-lost|focus-gained|minimise|restore|background|foreground";
    if (Count() != 2) return Usage(kUsage);
    const std::optional<AppEvent> event = AppEventFromName(tokens_[1].text);
    if (!event) return "\"" + tokens_[1].text + "\" is not an app event; " + Usage(kUsage);
    command_.appEvent = *event;
    return {};
  }

  std::string Quit() {
    command_.kind = ScenarioCommandKind::Quit;
    if (Count() > 2) return Usage("quit [CODE]");
    // The code stays within what a POSIX exit status can carry to the parent process; 256 would
    // arrive as 0. Without a code, `number` keeps its default.
    if (Count() == 2 && (!ParseInteger(tokens_[1], command_.number) || command_.number < 0 ||
                         command_.number > 255))
      return "\"" + tokens_[1].text + "\" is not an exit code (0 to 255)";
    return {};
  }

  // References, so the tokens and the command must outlive the parser. It is used as a temporary
  // for a single line.
  const std::vector<Token>& tokens_;
  ScenarioCommand& command_;
};

// The line with each NUL byte written as \0, without its blanks at either end, so that the
// error message shows all of it.
std::string ShowNulBytes(std::string_view line) {
  std::size_t first = 0;
  std::size_t end = line.size();
  while (first < end && IsBlank(line[first])) ++first;
  while (end > first && IsBlank(line[end - 1])) --end;
  std::string shown;
  for (const char c : line.substr(first, end - first)) {
    if (c == '\0') shown += "\\0";
    else shown.push_back(c);
  }
  return shown;
}

}  // namespace

const char* CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Equal: return "==";
    case CompareOp::NotEqual: return "!=";
    case CompareOp::Less: return "<";
    case CompareOp::LessEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterEqual: return ">=";
  }
  // Reached just by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new operator lacks its case.
  return "?";
}

std::string ScenarioError::Format() const {
  return Str("scenario: line ", line, ": ", source, ": ", reason);
}

ScenarioScript ScenarioScript::Parse(std::string_view text, std::vector<ScenarioError>& errors) {
  ScenarioScript script;
  // Left in place, the mark would become part of the first word and make its command unknown.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte-order mark
  int lineNumber = 0;
  std::vector<Token> tokens;
  // The second condition gives empty text one pass, as a single blank line. A line break at the
  // very end adds no further line.
  while (!text.empty() || lineNumber == 0) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    // The test for npos matters: npos + 1 wraps to 0, and the last line would be read again
    // without end.
    text = newline == text.npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;
    tokens.clear();
    ScenarioCommand command;
    command.line = lineNumber;
    std::string error;
    // Checked before Tokenize, which would take the byte as an ordinary character of a word.
    if (line.find('\0') != line.npos) {
      errors.push_back({lineNumber, ShowNulBytes(line), "a NUL byte; scripts are text"});
      continue;
    }
    if (!Tokenize(line, tokens, command.source, error)) {
      // Tokenize fills in the source on failure too, so the error can quote the line.
      errors.push_back({lineNumber, command.source, error});
      continue;
    }
    // Blank and comment lines give no command but have been counted, so reported line numbers
    // match the file.
    if (tokens.empty()) continue;
    error = LineParser(tokens, command).Parse();
    if (!error.empty()) {
      errors.push_back({lineNumber, command.source, error});
      continue;
    }
    // Moved last, because the error path above still needs the command's source.
    script.commands.push_back(std::move(command));
  }
  return script;
}

bool ScenarioScript::ReadFile(const std::string& path, std::string& text, std::string& error) {
  return ReadRegularFile(path, kFileLimitBytes, text, error);
}

// Sees the commands that parsed; a line rejected with an error doesn't count.
bool ScenarioScript::Uses(ScenarioCommandKind kind) const {
  for (const ScenarioCommand& command : commands) {
    if (command.kind == kind) return true;
  }
  return false;
}

}  // namespace hr
