// A native path as a 16-bit text.
#pragma once

#include "platform/tolvarine/SdkString.h"

namespace Tolvarine
{
class FNPath
{
public:
  FNPath() = default;
  explicit FNPath(char16 const* path) { m_path.assign(path ? path : u""); }
  explicit FNPath(String const& path) : m_path(path) { m_path.toWideString(kCP_Utf8); }

  bool isEmpty() const { return m_path.isEmpty(); }
  // Never null.
  char16 const* text16() const { return m_path.isEmpty() ? u"" : m_path.text16(); }
  void assign(char16 const* path) { m_path.assign(path ? path : u""); }
  bool operator==(FNPath const& other) const { return m_path.compare(other.m_path) == 0; }

private:
  String m_path;
};
} // namespace Tolvarine
