#include "core/files/VolumeNameCoding.h"

#include "core/files/TFileName.h"
#include "core/runtime/TVector.h"
#include "core/text/TStringPattern.h"
#include "core/text/TextSplitting.h"

char16_t const* const kVolumeGroupPattern = u"/{[^/{/}//\\]+/}";

namespace
{
// Length of the brace group that begins at position, or 0.
int GroupAt(TStringPattern<char16_t> const& pattern, TString<char16_t> const& text, int position)
{
  if (position >= text.GetLength())
    return 0;
  int const length = pattern.FindAt(text.c_str(), position, nullptr, nullptr);
  return length > 2 ? length : 0;
}

TString<char16_t> Inner(TString<char16_t> const& text, int position, int groupLength)
{
  return text.GetRange(static_cast<unsigned>(position + 1), static_cast<unsigned>(groupLength - 2));
}

// The decoded volume of the groups at the start of text, and the length they take; 0 without a group.
int DecodeGroups(TStringPattern<char16_t> const& pattern, TString<char16_t> const& text,
                 TString<char16_t>& volume)
{
  int const first = GroupAt(pattern, text, 0);
  if (first == 0)
    return 0;
  TString<char16_t> const a = Inner(text, 0, first);
  int const second = GroupAt(pattern, text, first);
  if (second == 0)
  {
    volume = a;
    volume.Append(u':', 1);
    return first;
  }
  volume = TString<char16_t>(u"//");
  volume.Append(a);
  volume.Append(u'/', 1);
  volume.Append(Inner(text, first, second));
  return first + second;
}

TStringPattern<char16_t> CompiledGroupPattern()
{
  // Compiled patterns are shared through the pattern cache, so this is cheap after the first call.
  return TStringPattern<char16_t>(kVolumeGroupPattern, true);
}
} // namespace

TString<char16_t> EncodeVolumeName(TString<char16_t> const& volume)
{
  TString<char16_t> text(volume);
  text.TrimRight(u"/");
  TString<char16_t> result(u"{");
  if (!text.Contains(u'/'))
  {
    result.Append(text);
  }
  else
  {
    TVector<TString<char16_t>> pieces;
    ExplodeString(pieces, text.c_str(), u"/", true, false);
    // A lone leading "/" before one name leaves a single piece: it is the volume.
    if (pieces.GetCount() > 0)
      result.Append(pieces[0]);
    if (pieces.GetCount() > 1)
    {
      result.Append(u"}{");
      result.Append(pieces[1]);
    }
  }
  result.Append(u'}', 1);
  return result;
}

TString<char16_t> DecodeVolumeName(TString<char16_t> const& coded)
{
  TString<char16_t> volume;
  if (DecodeGroups(CompiledGroupPattern(), coded, volume) == 0)
    return coded;
  return volume;
}

void DecodeFileName(TFileName& name, TStringPattern<char16_t>* groupPattern)
{
  TStringPattern<char16_t> const local = groupPattern ? TStringPattern<char16_t>() : CompiledGroupPattern();
  TStringPattern<char16_t> const& pattern = groupPattern ? *groupPattern : local;
  TString<char16_t> volume;
  int const length = DecodeGroups(pattern, name, volume);
  if (length == 0)
    return;
  name.CutLeft(static_cast<unsigned>(length));
  name.Prepend(volume);
}
