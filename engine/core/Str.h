// Str(...): builds a string from text and numbers, for log lines and error messages.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/CharConv.h"

namespace hr {

namespace detail {
inline void AppendPiece(std::string& out, std::string_view text) { out.append(text); }
inline void AppendPiece(std::string& out, const char* text) { out.append(text); }
inline void AppendPiece(std::string& out, const std::string& text) { out.append(text); }
inline void AppendPiece(std::string& out, char c) { out.push_back(c); }
inline void AppendPiece(std::string& out, bool b) { out.append(b ? "true" : "false"); }
template <class T>
  requires(std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char>)
void AppendPiece(std::string& out, T value) {
  char buffer[64];
  const auto result = ToChars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}
}  // namespace detail

// Concatenates its arguments: Str("object ", name, " has ", count, " parts").
template <class... Args> std::string Str(const Args&... args) {
  std::string out;
  (detail::AppendPiece(out, args), ...);
  return out;
}

}  // namespace hr
