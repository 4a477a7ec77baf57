// Finds a name not yet taken by numbering a base name: name, name-01, name-02, ... The disk is the
// client's business: it answers whether a candidate is taken and whether it may be used at all. The
// search doubles the number until a free one turns up, then halves the gap, so it assumes the taken
// numbers run from 1 upward.
#pragma once

#include "platform/tolvarine/SdkString.h"

namespace Tolvarine
{
class IUniqueFilenameClient
{
public:
  virtual ~IUniqueFilenameClient() {}
  // True when a file of that name is already taken.
  virtual bool exists(String const& baseName, String const& extension) = 0;
  // True when that name may be used at all.
  virtual bool isAcceptable(String const& baseName, String const& extension) = 0;
};

class IUniqueFilenameAlgorithm
{
public:
  virtual ~IUniqueFilenameAlgorithm() {}
  // The chosen base name (without extension) into result, or "?" and false when the search fails.
  virtual bool findUniqueName(IUniqueFilenameClient* client, String const& baseName, String const& extension,
                              String& result) = 0;
};

class UniqueFilenameAlgorithm : public IUniqueFilenameAlgorithm
{
public:
  // With stripSuffix a "-" and the digits after it at the end of the base name are dropped before
  // numbering, so take-03 is numbered as take.
  explicit UniqueFilenameAlgorithm(bool stripSuffix) : m_stripSuffix(stripSuffix) {}

  bool findUniqueName(IUniqueFilenameClient* client, String const& baseName, String const& extension,
                      String& result) override;

  // base followed by "-%02u" of the number.
  static void MakeNumberedName(String const& base, uint32 number, String& candidate);

private:
  bool m_stripSuffix;
};
} // namespace Tolvarine
