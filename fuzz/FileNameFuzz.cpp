// Feeds outside texts to the file-name parsers of core: path forms (drives, separators, titles,
// extensions, components, relative, absolute and common paths, the name checks and cleaning), the
// coded volumes, the lists of names in one text, the file-dialog filters and filter sets, the file
// search patterns and the name wildcards. The first byte chooses the parser (bit 7: the text is
// UTF-16 from byte pairs, else UTF-8); a NUL in the text separates a second name (the base).
// Nothing here writes to the disk; the search patterns only ask whether a named file exists.
// CI budget: 15000 runs
#include "core/files/TFileName.h"
#include "core/files/TFileNameFilter.h"
#include "core/files/TFileNameFilterSet.h"
#include "core/files/TFileNameList.h"
#include "core/files/TFileSearchPattern.h"
#include "core/files/VolumeNameCoding.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TVector.h"
#include "core/text/TStringPattern.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
using TWide = TString<char16_t>;

// Results are discarded throughout: nothing is compared, so a run fails only through a crash, a
// failed assertion, a sanitizer report or a hang inside the called parsers.
void PathForms(TFileName const& name, TFileName const& base)
{
  TFileName n(name);
  (void)n.HasEndSeparator();
  (void)TFileName::WithEndSeparator(n);
  int index = -1;
  (void)n.GetDrive(&index, true);
  (void)n.IsOnlyDrive();
  TWide extension;
  (void)n.GetTitleQ(BWithoutExtension, &extension);
  (void)n.GetTitleWithoutExtension(extension);
  (void)n.HasExtension(u"wav");
  (void)n.HasTitle(u"take");
  (void)n.GetPath();
  TWide drive;
  TFlexList<LString<char16_t>> components(EAutoDeleteItems);
  n.Explode(&drive, &components, true);
  TVector<TWide> pieces;
  n.Explode(pieces);
  (void)n.HasGoodFormat(true);
  (void)TFileName::HasGoodElementFormat(n);
  QString component = n.qString();
  (void)TFileName::ImposeGoodElementFormat(component, true, true, '_');
  (void)TFileName::EnforceGoodRelativeFormat(n.qString());
  TWide drivePart = n.GetDrive();
  (void)TFileName::ImposeGoodDriveFormat(drivePart);

  // Each chain of edits below starts from its own copy of the input name, so the changes of one
  // chain don't hide the raw text from the next.
  TFileName edited(name);
  edited.ImposePathSeparator(1).RemovePathSeparator(1).ConvertWindowsSeparatorsAsPortable();
  edited.RemovePathSeparatorDoubloons().RemoveSeparatorDoublons(true);
  edited.EnsureEndSeparator();
  TFileName stripped(name);
  TWide first;
  stripped.StripLeftPathElement(&first).StripRightPathElement();
  TFileName titled(name);
  titled.SetTitle(u"new", true, "wav;aif")
      .RemoveWildCharTitle()
      .SetBackupExtension()
      .SetSuffix(QString("-1"), true);
  titled.Append(u"x").RemoveDrive(true);
  TFileName good(name);
  good.ImposeGoodFormat();

  (void)TFileName::GetRelativeFileName(base, name);
  (void)TFileName::GetAbsoluteFileName(base, name);
  TFileName relative(name);
  relative.MakeRelativeTo(base);
  (void)name.FindCommonPathWith(base);
  (void)name.IsEqualOrInSubFolderOf(base);
  TFileName common;
  (void)name.ExistCommonPathWith(base, &common);
  (void)TFileName::GetCompactFileName(&name, &base, &base);
  for (EPathMode mode :
       {EPathTitle, EPathWithoutVolume, EPathCodedVolume, EPathRelativeToBaseFolder, EPathRelativeToBase})
  {
    TFileName transformed(name);
    // The last argument follows the lowest bit of the mode's value, so it is fixed for each mode
    // and not chosen by the input.
    transformed.Transform(mode, base, TWide(u"pre"), (mode & 1) != 0);
  }
}

void Volumes(TFileName const& name, TWide const& text)
{
  // The decoder gets both the encoder's own output and the raw text; the raw text can also bring
  // it malformed codes that the encoder would not write.
  TWide const coded = EncodeVolumeName(text);
  (void)DecodeVolumeName(coded);
  (void)DecodeVolumeName(text);
  TFileName plain(name);
  DecodeFileName(plain, nullptr);
  // Built on the first input that gets here and reused by later ones, so the pattern is compiled
  // once per process. It is never deleted; the static pointer keeps it reachable. The two
  // DecodeFileName calls cover the null pattern and this prepared one.
  static TStringPattern<char16_t>* const pattern = []
  {
    auto* p = new TStringPattern<char16_t>;
    p->Set(kVolumeGroupPattern, true);
    return p;
  }();
  TFileName compiled(name);
  DecodeFileName(compiled, pattern);
  TFileName prefixed(name);
  prefixed.PrependVolumeName(text);
}

void Lists(TWide const& text)
{
  TFileNameList list;
  MultiFileNameToList(text, list);
  // The list goes back to one text and is parsed again, which feeds the parser text in the
  // joiner's own form. The two lists are not compared.
  TWide const joined = MultiFileNameFromList(list);
  TFileNameList again;
  MultiFileNameToList(joined, again);
  TFileNameList decoded;
  DecodeFileNames(text.c_str(), decoded);
  TFileName a, b;
  DecodeFileNames(text.c_str(), a, b);
  TFileNameList exploded;
  ExplodeStringOfFileNames(text, exploded);
  (void)GetFileNamesAsOneString(exploded, "; ");
  // Filled across the whole loop, so later names meet the roots stored by earlier ones.
  TFileNameList roots;
  for (TFileName const* name : exploded)
    StoreRootMostDrive(*name, roots);
  (void)StringListFromFileNameList(list);
}

void Filters(TWide const& text, TWide const& second)
{
  TFileNameFilter filter(text.c_str());
  // The indices run from -1 to 3 whatever the filter holds, so both getters must bear a negative
  // index and one past the end.
  for (int i = -1; i < 4; ++i)
  {
    (void)filter.GetPattern(i);
    (void)filter.GetExtension(i);
  }
  (void)filter.FindPattern(second.c_str());
  (void)filter.FindExtension(second.c_str());
  (void)filter.GetExtensions(true, true);
  (void)filter.QtName();
  (void)filter.QtNameNoExt();
  // The set grows from the first text, the second text and a finished filter, and is sorted before
  // the lookups, which therefore run on the reordered set.
  TFileNameFilterSet set(text.c_str(), u"All types", u"Any file", true);
  set.AddSmart(second.c_str());
  set.AddSmart(filter);
  set.Sort();
  (void)set.FindFilterIndexFromUserName(second.c_str());
  (void)set.FindAllKnownFilterIndex();
}

void SearchPatterns(TWide const& text, TWide const& second)
{
  // An empty second text is passed as null, so an input without a NUL takes the null path here.
  TFileSearchPattern pattern(text.c_str(), second.IsEmpty() ? nullptr : second.c_str());
  TFileSearchPattern copy(pattern, TFileName(u"/tmp"));
  copy.MergeWith(pattern);
  TMultiFileSearchPattern several(text.c_str(), u"/tmp");
  several.ForceIncludeTagFile(true);
  TTime when;
  // A constant time keeps the built string dependent on the input alone, so a failing input can be
  // replayed.
  when.m_time = 1700000000;
  (void)BuildFileSearchPatternAsString(TFileName(second), true, text.c_str(), second.c_str(), when);
  (void)MatchFileName(text.c_str(), second.c_str());
  (void)MatchFileName(second.c_str(), text.c_str());
}

void Quiet(QtMsgType, QMessageLogContext const&, QString const&) {}
} // namespace

// libFuzzer calls this once before the first input, so Qt's messages about malformed text are
// dropped from the start and don't flood the output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler(Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1 || size > 2048)
    return 0;
  uint8_t const options = data[0];
  std::u16string units;
  if (options & 0x80)
  {
    // The low byte comes first, and an odd last byte is dropped: with size 6 the pairs are bytes
    // 1-2 and 3-4, and byte 5 is ignored. Unpaired surrogates can arise here, whereas fromUtf8
    // replaces invalid bytes.
    for (size_t i = 1; i + 1 < size; i += 2)
      units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  else
  {
    QString const text =
        QString::fromUtf8(reinterpret_cast<char const*>(data + 1), static_cast<int>(size - 1));
    units.assign(reinterpret_cast<char16_t const*>(text.utf16()), static_cast<size_t>(text.size()));
  }
  size_t const split = units.find(u'\0');
  TWide const text(units.substr(0, split).c_str());
  // c_str() ends at the next NUL, so "a", NUL, "b", NUL, "c" gives the texts "a" and "b". The
  // temporary substring lives until the constructor has returned.
  TWide const second(split == std::u16string::npos ? u"" : units.substr(split + 1).c_str());
  TFileName const name(text);
  TFileName const base(second);
  // Bit 7 is masked off because it has already chosen the encoding: 0x03 and 0x83 both reach
  // Filters, one with UTF-8 and the other with UTF-16. Remainder 4 falls to the default.
  switch ((options & 0x7F) % 5)
  {
  case 0:
    PathForms(name, base);
    break;
  case 1:
    Volumes(name, text);
    break;
  case 2:
    Lists(text);
    break;
  case 3:
    Filters(text, second);
    break;
  default:
    SearchPatterns(text, second);
    break;
  }
  return 0;
}
