#include "source/framework/objects/UniqueFilename.h"

namespace Tolvarine
{
namespace
{
// "take-7" and "take-03" lose "-7" and "-03"; "2024" and "take3" stay.
void StripNumberSuffix(String& base)
{
  int32 digits = base.length();
  while (digits > 0 && base.isDigit(uint32(digits - 1)))
    --digits;
  if (digits < base.length() && digits > 0 && base.getChar16(uint32(digits - 1)) == u'-')
    base.remove(uint32(digits - 1));
}

bool Fail(String& result)
{
  result.assign("?");
  return false;
}
} // namespace

void UniqueFilenameAlgorithm::MakeNumberedName(String const& base, uint32 number, String& candidate)
{
  String suffix;
  suffix.printf("-%02u", number);
  candidate.assign(base);
  candidate.append(suffix);
}

bool UniqueFilenameAlgorithm::findUniqueName(IUniqueFilenameClient* client, String const& baseName,
                                             String const& extension, String& result)
{
  if (!client || !client->isAcceptable(baseName, extension))
    return Fail(result);
  if (!client->exists(baseName, extension))
  {
    result.assign(baseName);
    return true;
  }
  String base(baseName);
  if (m_stripSuffix)
    StripNumberSuffix(base);

  String candidate;
  // Asks about one number; false when the client refuses the name.
  auto probe = [&](uint32 number, bool& taken)
  {
    MakeNumberedName(base, number, candidate);
    if (!client->isAcceptable(candidate, extension))
      return false;
    taken = client->exists(candidate, extension);
    return true;
  };

  bool taken = false;
  if (!probe(1, taken))
    return Fail(result);
  if (taken)
  {
    uint32 takenNumber = 1;
    uint32 freeNumber = 2;
    for (;;)
    {
      if (!probe(freeNumber, taken))
        return Fail(result);
      if (!taken)
        break;
      takenNumber = freeNumber;
      freeNumber *= 2;
      if (freeNumber == 0)
        return Fail(result);
    }
    while (freeNumber != takenNumber + 1)
    {
      uint32 const middle = uint32((uint64(takenNumber) + freeNumber) / 2);
      if (!probe(middle, taken))
        return Fail(result);
      (taken ? takenNumber : freeNumber) = middle;
    }
    MakeNumberedName(base, freeNumber, candidate);
  }
  result.assign(candidate);
  return true;
}
} // namespace Tolvarine
