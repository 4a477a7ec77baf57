// The device cache "Cache/KestroDevices.dat" and the setting group "AudioStreamingSettings".
#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "core/runtime/TVector.h"
#include "platform/ambrel/PresetLastUsed.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/TKestroDevice.h"
#include "source/documents/base/AppLogCategories.h"

#include <QDir>
#include <QLoggingCategory>

namespace
{
// Reads "sta" into devices; false when a record is missing (those before it stay).
bool ReadDeviceList(TTaggedInputStream& stream, TVector<TKestroDevice>& devices)
{
  TTaggedInputStream::TScopedGroup const list(stream, "sta");
  // Without a stored count the list reads as empty. The short tags here and below must match those
  // SaveKestroDeviceCache writes.
  int const count = stream.GetValue(0, "Siz");
  for (int i = 0; i < count; ++i)
  {
    TTaggedInputStream::TScopedGroup const entry(stream, "E", i);
    // A missing entry ends the loop but is no failure: with a count of 5 and entries 0 to 2
    // present, three devices are appended and the result is still true.
    if (!entry.Exists())
      break;
    TKestroDevice device;
    device.name = stream.GetValue(QString(), "nam");
    int node = 0;
    // The identifier is restored only when its data is there; otherwise it stays as a new
    // TKestroDevice has it.
    if (stream.MoveToDataStart("did", 0, &node))
      RestoreState_QByteArray(device.identifier, stream, 0, "did", 0);
    RestoreStateTV(device.inputPortNames, stream, "Inp", "inp", 0);
    RestoreStateTV(device.outputPortNames, stream, "Out", "out", 0);
    // Appends without clearing, so a caller that wants just the cached devices passes an empty
    // list.
    devices.Append(device);
  }
  return true;
}

bool LoadFromStream(TVector<TKestroDevice>& devices, TTaggedInputStream& stream, char const* rootName)
{
  // The root name tells a device cache from other tagged data; a mismatch is refused before
  // anything is appended.
  if (!stream.HasData() || !stream.IsValid() || qstrcmp(stream.m_rootName.c_str(), rootName) != 0)
    return false;
  return ReadDeviceList(stream, devices);
}
} // namespace

TFileName GetKestroDeviceCacheFile()
{
  return GetSettingFile("Cache/KestroDevices.dat", ESettingScopeActive);
}

bool LoadKestroDeviceCache(TVector<TKestroDevice>& devices, TFileName const& file, char const* rootName)
{
  // A cache that does not exist yet is an ordinary case and is answered without opening a stream.
  if (file.IsEmpty() || !TFile::Exist(file))
    return false;
  // The stream may throw on bad data. Devices appended before the exception stay in the list, so
  // false does not mean that the list is unchanged.
  try
  {
    TTaggedInputStream stream(ETaggedMode, file, EAutoDeleteItems, ECanThrow);
    return LoadFromStream(devices, stream, rootName);
  }
  catch (...)
  {
    return false;
  }
}

bool LoadKestroDeviceCache(TVector<TKestroDevice>& devices, QByteArray const& bytes, char const* rootName)
{
  try
  {
    // Bytes may hold either format. XML is recognised by its declaration, with or without a UTF-8
    // byte order mark in front; anything else is read as tagged data.
    bool const xml = bytes.startsWith("<?xml") || bytes.startsWith("\xEF\xBB\xBF<?xml");
    TTaggedInputStream stream(xml ? EXmlMode : ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    return LoadFromStream(devices, stream, rootName);
  }
  catch (...)
  {
    return false;
  }
}

bool SaveKestroDeviceCache(TVector<TKestroDevice> const& devices, TFileName const& file, char const* rootName)
{
  try
  {
    // mkpath also succeeds when the folder already exists, so only an empty name or a folder that
    // cannot be created stops here.
    if (file.IsEmpty() || !QDir().mkpath(file.GetPath().qString()))
      return false;
    TTaggedOutputStream stream(ETaggedMode, rootName, EAutoDeleteItems);
    {
      // The inner block closes this group before CloseWriting ends the stream.
      TTaggedOutputStream::TScopedGroup const list(stream, "sta");
      stream.SetValue(devices.GetCount(), "Siz");
      for (int i = 0; i < devices.GetCount(); ++i)
      {
        TTaggedOutputStream::TScopedGroup const entry(stream, "E", i);
        TKestroDevice const& device = devices[i];
        stream.SetValue(device.name, "nam");
        WriteState_QByteArray(device.identifier, stream, 0, "did", 0);
        WriteState(device.inputPortNames, stream, 0, "Inp", 0);
        WriteState(device.outputPortNames, stream, 0, "Out", 0);
      }
    }
    stream.CloseWriting();
    stream.SaveAs(file, false, false, false);
    return true;
  }
  catch (...)
  {
    return false;
  }
}

void UpdateKestroDeviceCache()
{
  // The list is null before the settings are restored and again after they are saved; then the
  // file is left as it is.
  if (g_kestroDevices)
    SaveKestroDeviceCache(*g_kestroDevices, GetKestroDeviceCacheFile(), kKestroDeviceCacheRoot);
  qCInfo(LogAudioStreaming()) << "Updated Kestro device cache";
}

void RestoreAudioStreamingSettings(TTaggedInputStream& stream)
{
  delete g_audioStreamingConfig;
  g_audioStreamingConfig = new TAudioStreamingConfig;
  // Set before the preset is loaded; the other way round it would overwrite whatever value the
  // preset brought.
  g_audioStreamingConfig->sampleRateAction = g_startupSampleRateAction;
  LoadLastUsedPreset(*g_audioStreamingConfig, false);
  g_playThroughMasterSection = stream.GetValue(true, "MSPlay");
  delete g_kestroDevices;
  g_kestroDevices = new TVector<TKestroDevice>(20, 20);
  // The result is not needed: after a failed load the list still exists, with the devices read so
  // far or none.
  LoadKestroDeviceCache(*g_kestroDevices, GetKestroDeviceCacheFile(), kKestroDeviceCacheRoot);
}

void SaveAudioStreamingSettings(TTaggedOutputStream& stream)
{
  // The configuration goes to the last-used preset, not into this stream, and only when it was
  // modified. It has to happen before the delete below.
  if (g_audioStreamingConfig && g_audioStreamingConfig->modified)
    SaveAsLastUsedPreset(*g_audioStreamingConfig);
  delete g_audioStreamingConfig;
  g_audioStreamingConfig = nullptr;
  stream.SetValue(g_playThroughMasterSection, "MSPlay");
  // The device list is dropped without being written; the cache file holds what
  // UpdateKestroDeviceCache last saved.
  delete g_kestroDevices;
  g_kestroDevices = nullptr;
}

namespace
{
// Constructed during static initialisation, this ties the group name to the two functions. Saving
// also frees the globals that restoring creates, so code running after it must expect null.
TAutoSetting s_audioStreamingSettings("AudioStreamingSettings", &RestoreAudioStreamingSettings,
                                      &SaveAudioStreamingSettings);
} // namespace
