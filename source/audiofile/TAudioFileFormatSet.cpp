/*
 * Serves one format or a list of presets through the same index-based calls, with useMulti
 * choosing between them. Work on the formats goes through GetProducedFormats, which loads the
 * presets of active entries on demand and leaves out the ones that fail. Output names come from
 * GetOutputFileName, and CheckForSameNames runs that same function on a made-up name, so the check
 * follows the naming rules by itself. Both the single format and the list are stored, whichever
 * mode is on.
 */
#include "source/audiofile/TAudioFileFormatSet.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QFile>

namespace
{
// Folder (with its "/"), title without extension and extension of a name.
void SplitName(QString const& name, QString& folder, QString& base, QString& extension)
{
  int const slash = name.lastIndexOf(QLatin1Char('/'));
  folder = name.left(slash + 1);
  QString const title = name.mid(slash + 1);
  int const dot = title.lastIndexOf(QLatin1Char('.'));
  // A leading dot does not start an extension: ".wav" is all base, while "Mix.v2.wav" splits into
  // "Mix.v2" and "wav".
  if (dot > 0)
  {
    base = title.left(dot);
    extension = title.mid(dot + 1);
  }
  else
  {
    base = title;
    extension.clear();
  }
}
} // namespace

// config points at the set's own single format, so the set must outlive the reference, and edits
// through it change the set at once.
TMultiAudioFileFormatRef::TMultiAudioFileFormatRef(TAudioFileFormatSet& set)
    : config(&set.single), multi(set.multi), useMulti(set.useMulti), multiOffered(true)
{
}

TAudioFileFormatSet::TAudioFileFormatSet(TAudioFileFormatConfig const& format) : single(format) {}

TAudioFileFormatSet::TAudioFileFormatSet(TMultiAudioFileFormatConfig const& list)
    : multi(list), useMulti(true)
{
}

TAudioFileFormatSet& TAudioFileFormatSet::operator=(TMultiAudioFileFormatRef const& ref)
{
  if (ref.config)
    single = *ref.config;
  multi = ref.multi;
  useMulti = ref.useMulti;
  return *this;
}

int TAudioFileFormatSet::GetFormatCount() const
{
  return useMulti ? multi.GetEntryCount() : 1;
}

int TAudioFileFormatSet::CountActiveFormats() const
{
  // Counts without loading, so an active entry whose preset cannot be loaded is included here but
  // absent from GetProducedFormats.
  if (!useMulti)
    return 1;
  int count = 0;
  for (int i = 0; i < multi.GetEntryCount(); ++i)
    if (multi.GetEntry(i)->active)
      ++count;
  return count;
}

TAudioFileFormatConfig* TAudioFileFormatSet::GetFormat(int index, bool* loadFailed)
{
  if (loadFailed)
    *loadFailed = false;
  // In list mode an index out of range also falls back to the single format, so null keeps its two
  // meanings: inactive or not loaded.
  if (!useMulti || index < 0 || index >= multi.GetEntryCount())
    return &single;
  TMultiAudioFileFormatEntry* entry = multi.GetEntry(index);
  if (!entry->active)
    return nullptr;
  TAudioFileFormatConfig* format = entry->GetFormat();
  if (!format && loadFailed)
    *loadFailed = true;
  return format;
}

QString TAudioFileFormatSet::GetFormatTitle(int index) const
{
  if (useMulti && index >= 0 && index < multi.GetEntryCount())
    return multi.GetEntry(index)->presetFile;
  // The qualified call runs the TAbstractPreset version even if the format class overrides it.
  return single.TAbstractPreset::GetTitle(false);
}

bool TAudioFileFormatSet::UsesMulticoreRendering() const
{
  return useMulti ? multi.m_multicoreRendering : true;
}

// The pointers belong to the set and its entries. Positions are not entry indexes: with entry 1 of
// 0 to 2 inactive, position 1 holds entry 2.
QList<TAudioFileFormatConfig*> TAudioFileFormatSet::GetProducedFormats()
{
  QList<TAudioFileFormatConfig*> formats;
  if (!useMulti)
  {
    formats.append(&single);
    return formats;
  }
  for (int i = 0; i < multi.GetEntryCount(); ++i)
  {
    TMultiAudioFileFormatEntry* entry = multi.GetEntry(i);
    if (!entry->active)
      continue;
    if (TAudioFileFormatConfig* format = entry->GetFormat())
      formats.append(format);
  }
  return formats;
}

void TAudioFileFormatSet::ResolveMatchSource(IAudioFileClient const* source, bool refresh)
{
  for (TAudioFileFormatConfig* format : GetProducedFormats())
    TAudioFileFormatConfig::ResolveMatchSource(*format, source, refresh);
}

void TAudioFileFormatSet::MatchSamplePattern(IAudioFileClient const* source, int32_t channels,
                                             int32_t sampleRate, int32_t sampleWord)
{
  for (TAudioFileFormatConfig* format : GetProducedFormats())
    TAudioFileFormatConfig::MatchSamplePattern(*format, source, channels, sampleRate, sampleWord);
}

QString TAudioFileFormatSet::GetOutputFileName(QString const& name, int index)
{
  TAudioFileFormatConfig* format = &single;
  TMultiAudioFileFormatEntry* entry = nullptr;
  if (useMulti && index >= 0 && index < multi.GetEntryCount())
  {
    entry = multi.GetEntry(index);
    if (!entry->active)
      return name;
    format = entry->GetFormat();
  }
  // Null only when an active entry's preset did not load; the name then goes back unchanged, as
  // for an inactive entry.
  if (!format)
    return name;
  QString folder, base, extension;
  SplitName(name, folder, base, extension);
  // For "Out/Mix.wav", subfolder "web", suffix "_s" and a format with extension "mp3" the result
  // is "Out/web/Mix_s.mp3".
  if (entry)
  {
    // Cleaned again at use: entries may come from anywhere.
    QString const subfolder = CleanRelativeSubfolder(entry->subfolder);
    QString const suffix = CleanFileNameSuffix(entry->suffix);
    if (!subfolder.isEmpty())
      folder += subfolder + QLatin1Char('/');
    base += suffix;
  }
  QString const formatExtension = QString::fromUtf8(format->GetExtension());
  // An extension that differs only in case stays, so "Mix.WAV" is kept for "wav"; a format without
  // an extension leaves the name's own.
  if (!formatExtension.isEmpty() && extension.compare(formatExtension, Qt::CaseInsensitive) != 0)
    extension = formatExtension;
  return extension.isEmpty() ? folder + base : folder + base + QLatin1Char('.') + extension;
}

QByteArray TAudioFileFormatSet::GetCommonExtension()
{
  QByteArray answer;
  for (TAudioFileFormatConfig* format : GetProducedFormats())
  {
    // Wav wins wherever it stands in the list; otherwise the last format decides, so flac then mp3
    // gives "mp3".
    if (format->GetExtension().compare("wav", Qt::CaseInsensitive) == 0)
      return QByteArrayLiteral("wav");
    answer = format->GetExtension();
  }
  return answer.isEmpty() ? QByteArrayLiteral("wav") : answer;
}

bool TAudioFileFormatSet::CheckForSameNames(bool showMessage)
{
  if (!useMulti)
    return true;
  QString const test = QStringLiteral("SomeFolder/Test.zzz");
  QStringList earlier;
  for (int i = 0; i < multi.GetEntryCount(); ++i)
  {
    if (!multi.GetEntry(i)->active)
      continue;
    QString const name = GetOutputFileName(test, i);
    // Case is ignored because "Mix.wav" and "mix.wav" are one file on many file systems.
    for (QString const& other : earlier)
      if (other.compare(name, Qt::CaseInsensitive) == 0)
      {
        if (showMessage)
          MessOk(
              QFile::tr("This configuration produces files with the same name at the same location. This is "
                        "not allowed. Use the subfolder or suffix options."),
              QString());
        return false;
      }
    earlier.append(name);
  }
  return true;
}

void TAudioFileFormatSet::WriteState(TTaggedOutputStream& stream, long context, char const* tag,
                                     int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  single.WriteState(stream, context, "sc", 0);
  multi.WriteState(stream, context, "mc", 0);
  stream.SetValue(useMulti, "um");
}

bool TAudioFileFormatSet::RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  single.RestoreState(stream, context, "sc", 0);
  multi.RestoreState(stream, context, "mc", 0);
  // The present value is the fallback for a missing "um". The results of the two calls above are
  // not checked: a missing "mc" leaves the list as it was.
  useMulti = stream.GetValue(useMulti, "um");
  return true;
}
