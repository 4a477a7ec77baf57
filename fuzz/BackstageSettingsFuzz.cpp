// Feeds outside bytes to the backstage's readers: the New page's "zBackstageNew" (properties and
// navigator memory), the Open page's "zBackstageOpen" map, the Export page's "zBackstageExport" map
// (a count larger than the pairs, negative or huge reads only the pairs present) and the backstage
// view's state with the shared browser's layout, in the tagged and the XML form, offscreen. Nothing may
// crash; damage gives the held values or an empty map, never a pattern no new audio file can have; what was
// read is written and read back to the same values. CI budget: 2000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "fuzz/QtLeakSuppressions.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/render/KeyValueMaps.h"
#include "source/render/ui/TBackstageExportPage.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/backstage/TBackstageNewPage.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Lives to the process's end, leaked on purpose: its pages stand on statics an exit handler may
// already have destroyed.
TVarneloBackstageView& View()
{
  static int argc = 1;
  static char name[] = "BackstageSettingsFuzz";
  static char* argv[] = {name, nullptr};
  static TVarneloBackstageView* view = nullptr;
  if (!view)
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    view = new TVarneloBackstageView(nullptr, nullptr, nullptr);
  }
  return *view;
}

TKeyValueMap s_openHistory;

void ReadAll(TTaggedInputStream& stream)
{
  {
    TTaggedInputStream::TScopedGroup const group(stream, "zBackstageNew");
    if (group.Exists())
      ReadBackstageNewSetting(stream);
  }
  {
    TTaggedInputStream::TScopedGroup const group(stream, "zBackstageOpen");
    ReadKeyValueMap(s_openHistory, stream, 0, "his", 0);
  }
  {
    TTaggedInputStream::TScopedGroup const group(stream, "zBackstageExport");
    ReadBackstageExportSetting(stream);
  }
  View().RestoreState(stream, 0, "Backstage", 0);
}

QByteArray WriteAll(EStreamMode mode)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "zBackstageNew");
    WriteBackstageNewSetting(out);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "zBackstageOpen");
    WriteKeyValueMap(s_openHistory, out, 0, "his", 0);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "zBackstageExport");
    WriteBackstageExportSetting(out);
  }
  View().WriteState(out, 0, "Backstage", 0);
  return out.GetAsByteArray();
}

void CheckRead()
{
  TSamplePattern const& pattern = NewAudioFilePattern();
  Check(pattern.m_channelCount >= 1 && pattern.m_channelCount <= 2);
  Check(pattern.m_sampleRate > 0);
}

void RoundTrip(EStreamMode mode)
{
  // A pattern made in code (the default) may carry a channel type the reader derives from the count;
  // one pass through the stream settles it, the next must change nothing.
  {
    QByteArray const written = WriteAll(mode);
    TTaggedInputStream settle(mode, written, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(settle);
  }
  TSamplePattern const pattern = NewAudioFilePattern();
  TKeyValueMap const history = NewPageHistory();
  TKeyValueMap const open = s_openHistory;
  TKeyValueMap const exported = ExportPageHistory();
  QByteArray const layout = g_sharedFileBrowserLayout;
  QByteArray const bytes = WriteAll(mode);
  TTaggedInputStream again(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  ReadAll(again);
  Check(NewAudioFilePattern() == pattern);
  // Keys only: a stored value may be a number that never equals itself (NaN).
  Check(NewPageHistory().keys() == history.keys());
  Check(s_openHistory.keys() == open.keys());
  Check(ExportPageHistory().keys() == exported.keys());
  Check(g_sharedFileBrowserLayout == layout);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadAll(stream);
    }
    CheckRead();
    RoundTrip(mode);
  }
  return 0;
}
