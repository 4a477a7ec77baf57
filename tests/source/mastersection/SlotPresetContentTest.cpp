// Slot preset content: parameters by type through the "Opcodes" config and the "opc" block, chunk
// mode, sizes a preset may not be trusted with, the VST3 preset file, and the names.
#include "source/mastersection/SlotPresetContent.h"
#include "core/files/TConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/vst/Vst3PresetFile.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Parameters of every stored type; "zero" reports an item size of 0, index 5 has no key.
class TPresetOpcodes : public TOpcodes
{
public:
  // The 7 is also the bound in IsValidIndex and the length of the key and kind tables, so a new
  // parameter has to change all of them together.
  TPresetOpcodes() : TOpcodes(7) {}
  // The object deletes itself, which suits the heap copies that Clone makes; the tests' own blocks
  // live on the stack and must not be released.
  void Release() override { delete this; }
  TRefOpcodes* Clone() override { return (new TPresetOpcodes(*this))->GetRef(); }
  void CopyFrom(TRefOpcodes const* source) override { CopyParameters(source); }
  bool IsValidIndex(int index) override { return index >= 0 && index < 7; }
  QString GetParameterName(int) override { return QString(); }
  char const* GetParameterKey(int index) override
  {
    static char const* const keys[] = {"int", "float", "double", "text", "binary", nullptr, "zero"};
    return IsValidIndex(index) ? keys[index] : nullptr;
  }
  void GetParameterRange(int index, TParameterRange* range) override
  {
    static int const kinds[] = {1, 2, 6, 3, 4, 2, 4};
    // Index 1 leaves range->kind as the caller set it, so the "float" parameter is handled by the
    // default kind and its entry in the table is not read.
    if (IsValidIndex(index) && index != 1)
      range->kind = kinds[index];
  }
  double GetParameter(int index) override { return IsValidIndex(index) && index < 3 ? values[index] : 0.0; }
  void SetParameter(int index, double value) override
  {
    // MarkSet runs for each index, while the second test keeps indices 3 to 6 out of the
    // three-element values array.
    if (MarkSet(index) && index < 3)
      values[index] = value;
  }
  void SetParameterData(int index, void const* data, int count) override
  {
    dataCalls++;
    if (index == 3)
      text = QByteArray(static_cast<char const*>(data), count);
    else if (index == 4)
      binary = QByteArray(static_cast<char const*>(data), count * 4);
  }
  void GetParameterData(int index, void* buffer, int count) override
  {
    QByteArray const& from = index == 3 ? text : binary;
    // The copy is capped at the stored size, so a count larger than the data does not read past
    // its end.
    std::memcpy(buffer, from.constData(),
                static_cast<size_t>(std::min<int>(count * (index == 3 ? 1 : 4), from.size())));
  }
  int GetParameterDataSize(int index, int* count, int* entrySize) override
  {
    // Text is counted in bytes and binary in 4-byte items, matching SetParameterData: 8 stored
    // bytes report a count of 2 and an item size of 4.
    if (index == 3)
      *count = static_cast<int>(text.size()), *entrySize = 1;
    else if (index == 4)
      *count = static_cast<int>(binary.size() / 4), *entrySize = 4;
    else if (index == 6)
      *count = 5, *entrySize = 0;
    else
      return 0;
    return 1;
  }

  double values[3] = {0, 0, 0};
  QByteArray text;
  QByteArray binary;
  int dataCalls = 0;
};

QByteArray ConfigText(TConfig& config)
{
  int length = 0;
  char* block = config.GetAsBlock(&length);
  QByteArray text(block, length);
  // The block belongs to the caller and is released with free, so its text is copied out first.
  std::free(block);
  return text;
}

TConfig* ThroughStream(TConfig* config)
{
  TTaggedOutputStream out(ETaggedMode, "Preset", EAutoDeleteItems);
  WriteOpcodesBlock(out, config);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // The reader starts with a config already in place, which shows that ReadOpcodesBlock replaces
  // it, or leaves null when none was written. The caller deletes what is returned.
  TConfig* read = new TConfig("Stale");
  ReadOpcodesBlock(in, read);
  return read;
}

// The 16 raw bytes of the class id; the preset file spells the same id as 32 hex characters.
QByteArray const kClass = QByteArray::fromHex("C27B8C22A9434DE0BEFFF3FFB2BA68F1");
} // namespace

TEST(SlotPresetContent, ParametersRoundTripByTypeThroughTheOpcBlock)
{
  TPresetOpcodes block;
  block.values[0] = -7.9;
  block.values[1] = 0.1;
  block.values[2] = 1.0 / 3;
  // The length of 6 takes in the terminating zero, which is part of the stored text and has to
  // come back with it.
  block.text = QByteArray("hello", 6);
  block.binary = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  TConfig config("Opcodes");
  CaptureParameters(&block, &config);
  TConfig* back = ThroughStream(&config);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ConfigText(*back), ConfigText(config));
  EXPECT_FALSE(back->ExistValue("zero"));

  TPresetOpcodes applied;
  ApplyParameters(back, &applied);
  // The integer kind cuts the fraction towards zero, so -7.9 returns as -7, not -8.
  EXPECT_EQ(applied.values[0], -7.0);
  // The value passes through single precision, so it equals 0.1f widened to double and not the
  // double 0.1; the double parameter below keeps all its bits.
  EXPECT_EQ(applied.values[1], static_cast<double>(0.1f));
  EXPECT_EQ(applied.values[2], 1.0 / 3);
  EXPECT_EQ(applied.text, QByteArray("hello", 6));
  EXPECT_EQ(applied.binary, block.binary);
  delete back;

  // Without a config nothing is read, and the one held before is gone.
  EXPECT_EQ(ThroughStream(nullptr), nullptr);
}

TEST(SlotPresetContent, ChunkModeKeepsTheChunkAndIgnoresParameters)
{
  TPresetOpcodes block;
  block.chunkMode = true;
  block.chunk = "state";
  block.bankCode = 12;
  block.editorState = "gui";
  block.values[0] = 5;
  TConfig config("Opcodes");
  CaptureParameters(&block, &config);
  EXPECT_FALSE(config.ExistValue("int"));
  // A parameter value is planted beside the chunk; were it applied, values[0] would end as 99
  // instead of its initial 0.
  config.SetValue(99, "int");
  TPresetOpcodes applied;
  ApplyParameters(&config, &applied);
  EXPECT_EQ(applied.chunk, QByteArray("state"));
  EXPECT_EQ(applied.bankCode, 12);
  EXPECT_EQ(applied.editorState, QByteArray("gui"));
  EXPECT_EQ(applied.values[0], 0.0);

  // An empty chunk is saved parameter by parameter, with the editor state.
  block.chunk.clear();
  // chunkMode is still on here, so it is the empty chunk alone that switches the capture to single
  // parameters.
  TConfig byParameter("Opcodes");
  CaptureParameters(&block, &byParameter);
  EXPECT_TRUE(byParameter.ExistValue("int"));
  EXPECT_TRUE(byParameter.ExistValue("__Gui__"));
  EXPECT_FALSE(byParameter.ExistValue("__Chunk__"));
}

TEST(SlotPresetContent, BinarySizesAreCheckedAgainstTheParameter)
{
  struct Case
  {
    char const* key;
    QByteArray bytes;
    // Eight bytes make two whole 4-byte items; five leave a remainder, and an item size of 0 fits
    // no byte count.
    bool applied;
  } const cases[] = {{"binary", QByteArray("abcd1234", 8), true},
                     {"binary", QByteArray("abcde", 5), false},
                     {"zero", QByteArray("abcd", 4), false}};
  for (Case const& c : cases)
  {
    TConfig config("Opcodes");
    config.SetBinary(c.bytes.constData(), static_cast<int>(c.bytes.size()), c.key);
    TPresetOpcodes block;
    // This marker tells a refused value, which leaves it in place, from an applied one, which
    // overwrites it.
    block.binary = "keep";
    ApplyParameters(&config, &block);
    EXPECT_EQ(block.binary, c.applied ? c.bytes : QByteArray("keep")) << c.key << " " << c.bytes.size();
  }
  // Missing keys: numbers and text become 0 and empty, binary stays.
  TConfig empty("Opcodes");
  TPresetOpcodes block;
  block.values[2] = 4;
  block.binary = "keep";
  ApplyParameters(&empty, &block);
  EXPECT_EQ(block.values[2], 0.0);
  // An empty text is still one byte long, the terminating zero.
  EXPECT_EQ(block.text, QByteArray("", 1));
  EXPECT_EQ(block.binary, QByteArray("keep"));
}

TEST(Vst3PresetFile, RoundTripAndDamagedFiles)
{
  QByteArray const bytes = BuildVst3PresetBytes(kClass, "component", QByteArray());
  // A 48-byte header, the 9 bytes of "component", 8 bytes of list id and count, and two 20-byte
  // entries make 105. The empty controller state still gets its entry.
  EXPECT_EQ(bytes.size(), 48 + 9 + 8 + 2 * 20);
  EXPECT_EQ(bytes.mid(8, 32), QByteArray("C27B8C22A9434DE0BEFFF3FFB2BA68F1"));
  QByteArray comp, cont;
  ASSERT_TRUE(ParseVst3Preset(kClass, bytes, &comp, &cont));
  EXPECT_EQ(comp, QByteArray("component"));
  EXPECT_TRUE(cont.isEmpty());

  auto patched = [&bytes](int at, QByteArray const& with)
  {
    QByteArray b = bytes;
    // Each replacement is as long as what it covers, so the offsets stored in the file still hold.
    b.replace(at, with.size(), with);
    return b;
  };
  QByteArray lower = patched(8, QByteArray("c27b8c22a9434de0befff3ffb2ba68f1"));
  QByteArray version = patched(4, QByteArray("\x02\x00\x00\x00", 4));
  // Counted from the end, 44 is the entry count (two entries of 20 bytes plus the count's 4), 40
  // the id of the first entry and 28 its size, after a 4-byte id and an 8-byte offset.
  QByteArray manyEntries = patched(bytes.size() - 44, QByteArray("\xC8\x00\x00\x00", 4));
  QByteArray noComp = patched(bytes.size() - 40, QByteArray("Xomp"));
  QByteArray badOffset = patched(40, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8));
  QByteArray hugeChunk = patched(bytes.size() - 28, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8));
  struct Case
  {
    char const* what;
    QByteArray file;
    QByteArray classId;
    bool ok;
  } const cases[] = {{"lower-case id", lower, kClass, true},
                     {"version 2", version, kClass, true},
                     {"200 entries", manyEntries, kClass, true},
                     {"huge chunk", hugeChunk, kClass, false},
                     {"other class", bytes, QByteArray(16, '\x01'), false},
                     {"no Comp", noComp, kClass, false},
                     {"list offset", badOffset, kClass, false},
                     {"truncated", bytes.left(60), kClass, false},
                     {"empty", QByteArray(), kClass, false},
                     {"header", patched(0, "VST2"), kClass, false}};
  for (Case const& c : cases)
  {
    // Both outputs start filled, so a refused file passes only if the parser empties them.
    comp = "x";
    cont = "y";
    EXPECT_EQ(ParseVst3Preset(c.classId, c.file, &comp, &cont), c.ok) << c.what;
    // A chunk reaching past the end is refused whole.
    if (c.ok)
      EXPECT_TRUE(comp.startsWith("component") && comp.size() <= c.file.size()) << c.what;
    else
      EXPECT_TRUE(comp.isEmpty() && cont.isEmpty()) << c.what;
  }
}

TEST(Vst3PresetFile, BlocksCarryTheirStatesThroughAPreset)
{
  TPresetOpcodes block;
  // The class id in the preset comes from this reference; the braces and dashes of its text form
  // are not part of the 16 bytes.
  block.SetPluginRef(TPluginRef::Create("Vendor: Gain", 5, "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"));
  block.chunk = "comp";
  block.editorState = "cont";
  QByteArray bytes;
  CaptureVst3Preset(&block, bytes);
  TPresetOpcodes applied;
  // The receiving block needs the same class id before the preset is applied, or it is refused as
  // for the stranger below.
  applied.SetPluginRef(block.GetPluginRef());
  ASSERT_TRUE(ApplyVst3Preset(bytes, &applied));
  EXPECT_EQ(applied.chunk, QByteArray("comp"));
  EXPECT_EQ(applied.editorState, QByteArray("cont"));
  TPresetOpcodes stranger;
  stranger.SetPluginRef(TPluginRef::Create("Other", 5, "{00000000-A943-4DE0-BEFF-F3FFB2BA68F1}"));
  stranger.chunk = "mine";
  EXPECT_FALSE(ApplyVst3Preset(bytes, &stranger));
  // A refusal leaves the block's own state as it was.
  EXPECT_EQ(stranger.chunk, QByteArray("mine"));
}

TEST(SlotPresetContent, DisplayNames)
{
  struct Case
  {
    QString name;
    bool vst3;
    // For VST3 the name is cut after the first ": " only, so "Vendor: Gain: Pro" keeps its second
    // colon; other names stay whole.
    QString display;
  } const cases[] = {{"Vendor: Gain: Pro", true, "Gain: Pro"},
                     {"Plain", true, "Plain"},
                     {"Vendor: Gain", false, "Vendor: Gain"},
                     {"A/B", false, "A/B"}};
  for (Case const& c : cases)
    EXPECT_EQ(PluginDisplayName(c.name, c.vst3), c.display) << c.name.toStdString();
}
