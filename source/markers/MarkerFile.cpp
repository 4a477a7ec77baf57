/*
 * Stores a marker list in a marker file beside the audio file, or in a config the caller supplies,
 * and reads it back. Saving first decides whether to write at all, then writes one group per
 * stored marker; when none was written, the file is deleted instead. Loading replaces the whole
 * list. Both directions share the value names and the placeholder for empty names, so a change to
 * one needs the same change to the other.
 */
#include "source/markers/MarkerFile.h"

#include "core/files/TConfig.h"
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/TException.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"

#include <QCoreApplication>
#include <QDebug>

#include <memory>

namespace
{
// The user is told, as of a failed save of the audio: the markers were not saved.
void WarnMarkerFileError(QString const& message)
{
  qWarning().noquote() << message;
  TExceptionThrower(true).SetAndThrow(message);
}

// Stands for an empty name in the config. A marker really named "*" therefore comes back without a
// name.
QString const kEmptyName = QStringLiteral("*");
} // namespace

void (*g_warnMarkerFileError)(QString const& message) = WarnMarkerFileError;

QString MarkerFileNameFor(QString const& audioFileName)
{
  if (audioFileName.isEmpty())
    return QString();
  int const slash = audioFileName.lastIndexOf(QLatin1Char('/'));
  int const dot = audioFileName.lastIndexOf(QLatin1Char('.'));
  // The dot must follow at least one character of the file name itself. "/a/take.wav" gives
  // "/a/take.mrk", but "/a.b/take" gives "/a.b/take.mrk" and "/a/.wav" gives "/a/.wav.mrk".
  if (dot > slash + 1)
    return audioFileName.left(dot + 1) + QStringLiteral("mrk");
  return audioFileName + QStringLiteral(".mrk");
}

int WriteMarkersToConfig(TMarkerSequence const& markers, TConfig& config)
{
  int written = 0;
  config.MoveTo(&config.GetRoot());
  for (int i = 0; i < markers.GetCount(); ++i)
  {
    TMarker const& marker = *markers.At(i);
    if (!marker.IsStored())
      continue;
    // The number is the list index, not the count written: if the second of three markers is not
    // stored, 0 and 2 are used.
    config.MoveDown("Marker", i);
    config.SetValue(marker.GetName().isEmpty() ? kEmptyName : marker.GetName(), "Name8");
    config.SetValue(marker.GetComment(), "Comment8");
    config.SetValue(static_cast<long long>(marker.GetPosition()), "Pos");
    config.SetValue(marker.GetType(), "Type");
    config.SetValue(marker.GetFlags() & ~EMarkerAddedLast, "Flags");
    config.SetValue(marker.GetExtra(), "Extra");
    config.MoveUp();
    ++written;
  }
  return written;
}

int ReadMarkersFromConfig(TConfig& config, TMarkerSequence& markers)
{
  int added = 0;
  TConfigKey& root = config.GetRoot();
  int const count = root.GetNumChildren();
  for (int i = 0; i < count; ++i)
  {
    config.MoveTo(&root);
    TConfigKey* key = config.GetKey(i);
    if (!key || key->GetName().GetLength() == 0 || !key->IsGroup())
      break;
    config.MoveTo(key);
    QString name;
    if (config.ExistValue("Name8"))
      name = config.GetValue(QString(), "Name8");
    else
    {
      TString<char> const local = config.GetValue("", "Name");
      name = QString::fromLocal8Bit(local.c_str(), local.GetLength());
    }
    if (name == kEmptyName)
      name.clear();
    // CD-track markers are read too: files without marker chunks keep them only here.
    auto marker = std::make_unique<TMarker>(std::max(0ll, config.GetValue(0ll, "Pos")), name,
                                            config.GetValue(QString(), "Comment8"), 0, 0, 0);
    // A type outside the known range becomes the general one, so a damaged file cannot bring in an
    // invalid type.
    int const type = config.GetValue(0, "Type");
    marker->SetType(type >= 0 && type < EMarkerTypeCount ? type : EMarkerGeneric);
    marker->SetFlags(config.GetValue(0, "Flags") & ~EMarkerAddedLast);
    marker->SetExtra(config.GetValue(0, "Extra"));
    // An equal marker already in the list wins; the new one is freed by its unique_ptr and not
    // counted.
    if (markers.ContainsEqual(*marker))
      continue;
    markers.Insert(marker.release());
    ++added;
  }
  config.MoveTo(&root);
  markers.Sort();
  return added;
}

bool SaveMarkerFileFor(TMarkerSequence* markers, QString const& audioFileName, bool writeAlways,
                       bool onlyExistingWhenEmpty, TConfig* config)
{
  if (!g_waveDocumentOptions.writeMrkMarkers)
    return true;
  QString const name = MarkerFileNameFor(audioFileName);
  bool write;
  // An empty list only matters here when a file exists: the count of 0 below then deletes it.
  if (writeAlways && onlyExistingWhenEmpty && (!markers || markers->IsEmpty()))
    write = !name.isEmpty() && TFile::Exist(TFileName(name));
  else if (writeAlways)
    write = true;
  else
  {
    if (!markers)
      return true;
    write = markers->HasChangedSinceSaved();
  }
  if (write)
  {
    try
    {
      std::unique_ptr<TConfig> own;
      TConfig* target = config;
      if (!target)
      {
        own = std::make_unique<TConfig>("Markers", TConfig::ERepeatGroups);
        target = own.get();
      }
      int const written = markers ? WriteMarkersToConfig(*markers, *target) : 0;
      // Counts stored markers, not list entries, so a list holding only markers that are not
      // stored removes the file too.
      if (written == 0)
      {
        if (!name.isEmpty())
          TFile::Delete(TFileName(name), ENoException, TFile::EKeepReadOnly);
        if (config)
          config->Clear();
      }
      else if (!name.isEmpty())
        target->Save(TFileName(name), ECanThrow);
    }
    catch (TException const& e)
    {
      g_warnMarkerFileError(QString::fromUtf16(e.GetMessage()));
      return false;
    }
    catch (...)
    {
      g_warnMarkerFileError(QCoreApplication::translate("QFile", "The marker file could not be written."));
      return false;
    }
  }
  // Reached only without an error, so a failed save leaves the list marked as changed. With a
  // caller's config the mark is also left alone.
  if (!config && markers)
    markers->SetChangedSinceSaved(false);
  return true;
}

bool LoadMarkerFileFor(QString const& audioFileName, TMarkerSequence& markers, TConfig* config)
{
  std::unique_ptr<TConfig> own;
  TConfig* source = config;
  if (!source)
  {
    QString const name = MarkerFileNameFor(audioFileName);
    if (name.isEmpty() || !TFile::Exist(TFileName(name)))
      return false;
    own = std::make_unique<TConfig>("Markers", TConfig::ERepeatGroups);
    own->Load(TFileName(name));
    source = own.get();
  }
  // The old markers go only after a source is found; a missing file returns false above and leaves
  // the list as it was.
  markers.DeleteAll(true);
  markers.UpdateRegions();
  ReadMarkersFromConfig(*source, markers);
  return true;
}
