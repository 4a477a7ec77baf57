// Feeds outside bytes to the tagged-stream readers of the value types (Qt texts, bytes, variants,
// dates, string lists and maps, rectangles, sizes, points, serialized blocks, relative file names,
// collections, strings, geometry, times, time metrics), from memory and from a file, and to config
// text and path lists loaded from a file. The first byte chooses: bits 0-1 the stream form
// (untagged, tagged, XML; 3: config text and path list files), bit 2 no checksum, bit 3 read from a
// file. Only the damaged-stream exception may come out of a stream.
// Run with VARNELO_FUZZ_WRITE_SEEDS=<folder> to write the valid streams this target starts from.
// CI budget: 5000 runs
#include "core/files/TConfig.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "core/runtime/CollectionPersistence.h"
#include "core/runtime/Geometry.h"
#include "core/runtime/TException.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TTimeMetrics.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"
#include "core/text/TStringEx.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A collection item: an int under "n".
class TItem : public TListElement
{
public:
  // The name takes six bytes with its NUL, so the caller's buffer must hold at least that. Both id
  // and name must match what MakeItem tests for.
  bool GetClassId(int* id, char* name) const override
  {
    *id = 7;
    std::strcpy(name, "TItem");
    return true;
  }
  bool IsPersistent(long) const override { return true; }
  // The value goes into a group of its own, named by tag and index. MoveUp has to balance
  // MoveDown, or whatever is written next would land inside this item's group.
  void WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const override
  {
    stream.MoveDown(tag, index);
    stream.SetValue(m_value, "n");
    stream.MoveUp();
  }
  bool RestoreState(TTaggedInputStream& stream, long, char const* tag, int index) override
  {
    // The group is scoped, so both returns below leave it and the stream is back at the caller's
    // level.
    TTaggedInputStream::TScopedGroup group(stream, tag, index);
    if (!group.Exists())
      return false;
    m_value = stream.GetValue(0, "n");
    return true;
  }
  int m_value = 0;
};

// Class factory for the collection reader. Either the id or the name is enough; a null name is
// tested before strcmp sees it. An unknown class gives null, which a damaged stream can easily
// cause.
TObject* MakeItem(long, int id, char const* name)
{
  if (id == 7 || (name && std::strcmp(name, "TItem") == 0))
    return new TItem;
  return nullptr;
}

// Takes ownership of the item and deletes it on return, so only the count survives. The count is
// raised before the comparison: 100000 items pass and the next one aborts, which stops a damaged
// item count from running on.
void AddItem(TObject* item, void* user)
{
  std::unique_ptr<TObject> owned(item);
  if (++*static_cast<int*>(user) > 100000)
    std::abort();
}

// Base folder for the relative file names, used by both RestoreAll and WriteAll. It is empty until
// LLVMFuzzerInitialize sets it.
TFileName g_base;

// Reads one value of each kind and drops the results; what matters is how the readers end. The
// tags must stay the same as in WriteAll, or the seeds no longer reach the reader concerned.
void RestoreAll(TTaggedInputStream& in)
{
  // Starts with content, so the reader works on a target that is not empty.
  QString text("keep");
  RestoreState_QString(text, in, 0, "qs", 0);
  QByteArray bytes("keep");
  RestoreState_QByteArray(bytes, in, 0, "qb", 0);
  RestoreStateBA(bytes, in, 0, "ba", 0);
  QVariant variant(1);
  RestoreState_QVariant(variant, in, 0, "var", 0);
  QDateTime date;
  RestoreState(date, in, 0, "dt", 0);
  QStringList list;
  RestoreState(list, in, 0, "sl", 0);
  // Takes two tags; WriteAll writes nothing under the second one.
  RestoreStateTV(list, in, "sl", "old", 0);
  TVector<QString> vector;
  vector.RestoreState(in, 0, "tv", 0);
  (void)RestoreQStringList(in, "ql", 0);
  (void)RestoreMapStringStringList(in, "map", 0);
  QRect rect;
  RestoreState(rect, in, 0, "rc", 0);
  QSize size;
  RestoreState_QSize(size, in, 0, "sz", 0);
  QPoint point;
  RestoreState_QPoint(point, in, 0, "pt", 0);
  TSerializedData serialized;
  serialized.RestoreState(in, 0, "ser", 0);
  (void)RestoreRelativeFileName(in, g_base, "fn", 0);
  TFileNameList names;
  RestoreRelativeFileNames(in, names, g_base, "fns", 0);
  // Handed to AddItem as its user pointer. It starts at zero here, so the item limit holds for
  // each stream, not for the whole run.
  int count = 0;
  CollectionPersistence::Restore(in, 0, "col", 0, MakeItem, AddItem, &count);
  TString<char> narrow;
  narrow.RestoreState(in, 0, "ts", 0);
  TString<char16_t> wide;
  wide.RestoreState(in, 0, "tw", 0);
  // Same tags as just above, now through the template form and into strings that may already be
  // filled.
  RestoreState<TString<char>>(narrow, in, 0, "ts", 0);
  RestoreState<TString<char16_t>>(wide, in, 0, "tw", 0);
  TStringEx<char> narrowEx;
  RestoreState<TStringEx<char>>(narrowEx, in, 0, "tx", 0);
  TStringEx<char16_t> wideEx;
  wideEx.RestoreState(in, 0, "twx", 0);
  RestoreState<TSerializedData>(serialized, in, 0, "ser", 0);
  TSize gsize;
  RestoreState(gsize, in, 0, "gs", 0);
  TTime time;
  time.RestoreState64(in, 0, "tt", 0);
  TTimeSpan span;
  span.RestoreState64(in, 0, "tsp", 0);
  TTimeMetrics metrics;
  metrics.RestoreState(in, 0, "tm", 0);
  bool flag = false;
  RestoreState<bool>(flag, in, 0, "b", 0);
  int number = 0;
  RestoreState<int>(number, in, 0, "i", 0);
  double real = 0;
  RestoreState<double>(real, in, 0, "d", 0);
  TItem item;
  RestoreState<TObject>(item, in, 0, "obj", 0);
}

// Writes a small valid value under each tag that RestoreAll reads, except "old".
void WriteAll(TTaggedOutputStream& out)
{
  // Five UTF-8 bytes for four characters, so byte count and character count differ.
  WriteState_QString(QString::fromUtf8("caf\xc3\xa9"), out, 0, "qs", 0);
  WriteState_QByteArray(QByteArray("\x01\x02\x03", 3), out, 0, "qb", 0);
  WriteStateBA(QByteArray("bytes"), out, 0, "ba", 0);
  WriteState_QVariant(QVariant(QString("v")), out, 0, "var", 0);
  // A leap day, and in UTC so that the seed does not depend on the machine's time zone.
  WriteState(QDateTime(QDate(2024, 2, 29), QTime(12, 30), Qt::UTC), out, 0, "dt", 0);
  WriteState(QStringList{"a", "b"}, out, 0, "sl", 0);
  // The older vector form: "Siz", then "E", "E1" ...
  out.MoveDown("tv");
  out.SetValue(2, "Siz");
  out.SetValue(u"x", "E");
  out.SetValue(u"y", "E", 1);
  out.MoveUp();
  WriteQStringList(QStringList{"p", "q"}, out, "ql", 0);
  WriteMapStringStringList(QMap<QString, QString>{{"k", "v"}}, out, "map", 0);
  WriteState(QRect(1, 2, 3, 4), out, 0, "rc", 0);
  WriteState_QSize(QSize(5, 6), out, 0, "sz", 0);
  WriteState_QPoint(QPoint(7, 8), out, 0, "pt", 0);
  TSerializedData serialized;
  serialized.m_bytes = QByteArray("blob");
  serialized.WriteState(out, 0, "ser", 0);
  // This file lies outside g_base, so its path cannot be expressed as a plain name below the base.
  WriteRelativeFileName(out, TFileName("/tmp/a/b.wav"), g_base, "fn", 0);
  TFileNameList names;
  names.Append(new TFileName("/tmp/a/c.wav"));
  WriteRelativeFileNames(out, names, g_base, "fns", 0);
  TItem item;
  item.m_value = 3;
  // The same object twice gives a collection of two items. The pointers do not own it; it lives on
  // the stack until the writing is done.
  std::vector<TObject const*> members{&item, &item};
  CollectionPersistence::Write(out, 0, "col", 0, members);
  TString<char>("text").WriteState(out, 0, "ts", 0);
  TString<char16_t>(u"wide").WriteState(out, 0, "tw", 0);
  TStringEx<char>("ex").WriteState(out, 0, "tx", 0);
  TStringEx<char16_t>(u"wide ex").WriteState(out, 0, "twx", 0);
  WriteState(TSize(640, 480), out, 0, "gs", 0);
  TTime time;
  time.m_time = 1700000000;
  time.WriteState64(out, 0, "tt", 0);
  TTimeSpan(93784).WriteState64(out, 0, "tsp", 0);
  TTimeMetrics(48000).WriteState(out, 0, "tm", 0);
  WriteState<bool>(true, out, 0, "b", 0);
  WriteState<int>(-5, out, 0, "i", 0);
  WriteState<double>(0.25, out, 0, "d", 0);
  WriteState<TObject>(item, out, 0, "obj", 0);
}

// Writes four seeds: two stream forms, each marked once for memory and once for file reading.
void WriteSeeds(char const* folder)
{
  QDir().mkpath(QString::fromLocal8Bit(folder));
  for (int mode : {1, 2})
  {
    TTaggedOutputStream out(static_cast<EStreamMode>(mode), "Root", EAutoDeleteItems);
    WriteAll(out);
    // The stream is closed before its data is fetched below, and the length comes from this call.
    int const length = out.CloseWriting();
    for (int file : {0, 8})
    {
      QFile seed(QString::fromLocal8Bit(folder) +
                 QString("/values-%1%2").arg(mode == 1 ? "tagged" : "xml").arg(file ? "-file" : ""));
      if (!seed.open(QIODevice::WriteOnly))
        std::abort();
      // The option byte that LLVMFuzzerTestOneInput takes off again: 1 and 9 for tagged, 2 and 10
      // for XML. Bit 2 stays clear, so the memory seeds are read with their checksum verified.
      char const first = static_cast<char>(mode | file);
      seed.write(&first, 1);
      seed.write(reinterpret_cast<char const*>(out.GetData()), length);
    }
  }
}

void Quiet(QtMsgType, QMessageLogContext const&, QString const&) {}

// Must be set before the first input, since the readers below use it untested. They reuse fixed
// file names in it, each run overwriting the last.
QTemporaryDir* g_folder = nullptr;

// The checksum choice counts only for memory; the file constructor takes none, so bit 2 changes
// nothing when bit 3 is set.
void ReadStream(EStreamMode mode, uint8_t const* data, size_t size, EChecksum checksum, bool fromFile)
{
  try
  {
    // Declared inside the try, because the constructors may throw as well as the reads.
    std::unique_ptr<TTaggedInputStream> in;
    if (fromFile)
    {
      QString const path = g_folder->filePath("stream");
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
      file.write(reinterpret_cast<char const*>(data), static_cast<qint64>(size));
      // Flushes Qt's write buffer before the stream opens the same path; otherwise it could find a
      // short file.
      file.close();
      in = std::make_unique<TTaggedInputStream>(mode, TFileName(path), EAutoDeleteItems, ECanThrow);
    }
    else
    {
      in = std::make_unique<TTaggedInputStream>(mode, data, static_cast<int>(size), checksum, ENoAutoDelete,
                                                ECanThrow);
    }
    RestoreAll(*in);
  }
  catch (TException const&)
  {
    // A damaged stream, or (from a file) one the file layer could not read.
  }
}

// Whatever the config loader makes of the bytes, its own text form must be accepted again and
// build an equal config.
void ReadConfigFiles(uint8_t const* data, size_t size)
{
  QString const path = g_folder->filePath("settings.txt");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    std::abort();
  file.write(reinterpret_cast<char const*>(data), static_cast<qint64>(size));
  file.close();
  TConfig config("Root", TConfig::EModeDefault);
  config.Load(TFileName(path));
  int length = 0;
  char* block = config.GetAsBlock(&length);
  TConfig again("Root", TConfig::EModeDefault);
  if (!again.BuildFromTextBlock(block, length) || !(again == config))
    std::abort();
  // The block belongs to the caller and is freed only after the second config has been built from
  // it.
  std::free(block);
  // Reads the same file as a path list, into a fresh object. The result is not compared.
  TConfig paths("Root", TConfig::EModeDefault);
  paths.LoadFromPathList(TFileName(path));
}
} // namespace

// libFuzzer calls this once before any input. The folder comes first, then g_base made from it,
// then the seeds, whose file names need g_base.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler(Quiet);
  g_folder = new QTemporaryDir;
  g_base = TFileName(g_folder->path() + "/base/");
  if (char const* seeds = std::getenv("VARNELO_FUZZ_WRITE_SEEDS"))
  {
    WriteSeeds(seeds);
    // Ends the process here, so a seed-writing run does no fuzzing.
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  // At least the option byte is needed. The upper limit of 262144 bytes also keeps the later casts
  // to int exact.
  if (size < 1 || size > (1u << 18))
    return 0;
  uint8_t const options = data[0];
  // Tested before the cast to EStreamMode below, which therefore sees only 0, 1 or 2.
  if ((options & 3) == 3)
  {
    ReadConfigFiles(data + 1, size - 1);
    return 0;
  }
  // For example, option byte 6 gives 6 & 3 = 2 for XML, has bit 2 set for no checksum and bit 3
  // clear for memory. An input of one byte becomes an empty stream.
  ReadStream(static_cast<EStreamMode>(options & 3), data + 1, size - 1,
             options & 4 ? ENoChecksum : EVerifyChecksum, (options & 8) != 0);
  return 0;
}
