// Feeds outside bytes, in the tagged and the XML form, to the readers of the audio file window's
// memento, its surfaces' share, the view snapshot, the groups "AudioViewSnapshots" and
// "LevelRulerFormat", the audio file style presets, and the montage window's memento ("vm") and view
// snapshot. Nothing may crash; what is read keeps its
// limits (vertical zooms finite within [1/32, 1048576], ranges 0 <= first <= last) and reads back to
// the same values once written.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/TWaveControlSnapshot.h"
#include "source/montage/MontageWindowMemento.h"
#include "source/montage/SnapshotSettings.h"
#include "source/montage/TMontageSnapshot.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/LevelRulerScale.h"
#include "source/waveeditor/WaveWindowMemento.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void CheckScene(TWaveSceneMemento const& memento)
{
  Check(TWaveSceneMemento::IsSoundVerticalZoom(memento.verticalZoom));
  Check(TWaveSceneMemento::IsSoundRange(memento.first, memento.last));
}

struct TRead
{
  TWaveViewMemento window;
  TWaveSceneMemento scene;
  TWaveControlSnapshot snapshot;
  std::vector<TDualWaveStyle> styles;
  TMontageViewDelayedMemento montageWindow;
  TMontageSnapshot montageSnapshot;
};

void ReadAll(TTaggedInputStream& stream, TRead& read)
{
  read.window.RestoreState(stream, 0, "wvm", 0);
  read.scene.RestoreState(stream, "wsm", 0);
  read.snapshot.RestoreState(stream, 0, "snp", 0);
  ReadWaveStylePresets(read.styles, stream, "cfg", 0);
  read.montageWindow.RestoreState(stream, 0, "vm", 0);
  read.montageSnapshot.RestoreState(stream, 0, "msn", 0);
  {
    TTaggedInputStream::TScopedGroup const group(stream, "AudioViewSnapshots");
    ReadAudioViewSnapshots(stream);
  }
  {
    TTaggedInputStream::TScopedGroup const group(stream, "LevelRulerFormat");
    ReadLevelRulerFormat(stream);
  }
}

QByteArray WriteAll(EStreamMode mode, TRead const& read)
{
  TTaggedOutputStream out(mode, "WaveViewMemento", EAutoDeleteItems);
  read.window.WriteState(out, 0, "wvm", 0);
  read.scene.WriteState(out, "wsm", 0);
  read.snapshot.WriteState(out, 0, "snp", 0);
  WriteWaveStylePresets(read.styles, out, "cfg", 0);
  read.montageWindow.WriteState(out, 0, "vm", 0);
  read.montageSnapshot.WriteState(out, 0, "msn", 0);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "AudioViewSnapshots");
    WriteAudioViewSnapshots(out);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "LevelRulerFormat");
    WriteLevelRulerFormat(out);
  }
  return out.GetAsByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TRead read;
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadAll(stream, read);
    }
    CheckScene(read.window.m_mainMemento);
    CheckScene(read.window.m_overviewMemento);
    CheckScene(read.scene);
    TMontageViewDelayedMemento const& window = read.montageWindow;
    Check(window.m_visibleRange == (std::pair<frame_t, frame_t>{0, -1}) ||
          (window.m_visibleRange.first >= 0 && window.m_visibleRange.second >= window.m_visibleRange.first));
    Check(window.m_firstTrack >= 0 && window.m_trackCount >= -1 && window.m_trackCount != 0);
    TWaveViewMemento fromBytes;
    fromBytes.FromBytes(bytes);
    CheckScene(fromBytes.m_mainMemento);
    // What was read writes and reads back to the same values.
    QByteArray const written = WriteAll(mode, read);
    TRead again;
    TTaggedInputStream stream(mode, written, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream, again);
    Check(again.window == read.window);
    Check(again.scene == read.scene);
    Check(again.snapshot == read.snapshot);
    Check(again.styles.size() == read.styles.size());
    Check(again.montageWindow == read.montageWindow);
    Check(again.montageSnapshot.IsSame(read.montageSnapshot));
  }
  return 0;
}
