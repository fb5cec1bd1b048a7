// CString: the framework's 8-bit text, Windows-1252 bytes of any length.
#pragma once

#include "ansi.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CString {
public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}
  CString(std::string_view text) : m_text(text) {}
  CString(std::string text) : m_text(std::move(text)) {}
  // A text read from the window system, with the characters Windows-1252 lacks that stand as
  // kUnmappableAnsi in it (in ascending index).
  CString(std::string text, std::vector<fw::ForeignCharacter> foreign)
      : m_text(std::move(text)), m_foreign(std::move(foreign)) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  const char* GetString() const { return m_text.c_str(); }

  // The bytes, including any NUL byte inside the text.
  const std::string& str() const { return m_text; }
  operator std::string_view() const { return m_text; }

  // What the user typed where a byte stands for a character Windows-1252 lacks; empty for a
  // text that is all Windows-1252.
  const std::vector<fw::ForeignCharacter>& Foreign() const { return m_foreign; }

  friend bool operator==(const CString&, const CString&) = default;

private:
  std::string m_text;
  std::vector<fw::ForeignCharacter> m_foreign;
};
