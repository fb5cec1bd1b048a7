// CString: the framework's 8-bit text, Windows-1252 bytes of any length.
#pragma once

#include <string>
#include <string_view>
#include <utility>

class CString {
public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}
  CString(std::string_view text) : m_text(text) {}
  CString(std::string text) : m_text(std::move(text)) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  const char* GetString() const { return m_text.c_str(); }

  // The bytes, including any NUL byte inside the text.
  const std::string& str() const { return m_text; }
  operator std::string_view() const { return m_text; }

  friend bool operator==(const CString&, const CString&) = default;

private:
  std::string m_text;
};
