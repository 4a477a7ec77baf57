// The plug-in preset object: capturing a slot plug-in's fresh parameters, the tagged-stream preset
// file ("bas", "opc") and the raw ".vstpreset" file of a VST3 plug-in, their round trips, damaged
// files that change nothing, and what counts as the same content.
#include "source/mastersection/TPluginPreset.h"

#include "core/files/TConfig.h"
#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/vst/Vst3PresetFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using MasterSection::TPluginPreset;

namespace
{
// "gain" (double) and "mode" (int).
class TTwoOpcodes : public TOpcodes
{
public:
  TTwoOpcodes() : TOpcodes(2) {}
  // Clones live on the heap and end here. The fixture's own block is a plain member, so Release
  // must not be reached through it.
  void Release() override { delete this; }
  TRefOpcodes* Clone() override { return (new TTwoOpcodes(*this))->GetRef(); }
  void CopyFrom(TRefOpcodes const* source) override { CopyParameters(source); }
  bool IsValidIndex(int index) override { return index == 0 || index == 1; }
  QString GetParameterName(int) override { return QString(); }
  char const* GetParameterKey(int index) override
  {
    return index == 0 ? "gain" : index == 1 ? "mode" : nullptr;
  }
  void GetParameterRange(int index, TParameterRange* range) override { range->kind = index == 0 ? 6 : 1; }
  double GetParameter(int index) override { return IsValidIndex(index) ? values[index] : 0.0; }
  void SetParameter(int index, double value) override
  {
    if (IsValidIndex(index))
      values[index] = value;
  }
  double values[2] = {0.0, 0.0};
};

// Gives its current values to every block it is asked to fill.
class TValueElement : public TAbstractAudioQueueElement
{
public:
  TValueElement() : TAbstractAudioQueueElement(nullptr, nullptr, 0) {}
  int Process(TElementBuffers*, int) override { return 0; }
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes* r) override
  {
    // The cast is unchecked: the block to fill must be a TTwoOpcodes. Both values and both byte
    // arrays are written whether or not the block is in chunk mode; its bankCode and chunkMode are
    // left alone.
    auto* block = static_cast<TTwoOpcodes*>(r->opcodes);
    block->values[0] = gain;
    block->values[1] = mode;
    block->chunk = chunk;
    block->editorState = editor;
  }
  int OnInsertElement(int&, int&, int&, int&) override { return 0; }
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override { return 0; }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int channels, int* out, int*, int*, int*) override
  {
    *out = channels;
    return 0;
  }
  int GetDelay() override { return 0; }

  double gain = 0.0;
  int mode = 0;
  QByteArray chunk;
  QByteArray editor;
};

QByteArray const kClassText = "C27B8C22A9434DE0BEFFF3FFB2BA68F1";

// An element that holds 0.25 and 3 next to a block that still holds 0.0 and 0.0, so a preset
// showing 0.25 proves that the values were fetched at capture time.
struct TPluginPresetTest : ::testing::Test
{
  TPluginPresetTest()
  {
    element.handle.params = block.GetRef();
    element.gain = 0.25;
    element.mode = 3;
  }
  // The handle only borrows block. Members go in reverse order, element before block, so clearing
  // the pointer first keeps the element's teardown from releasing an object that was never
  // allocated with new.
  ~TPluginPresetTest() override { element.handle.params = nullptr; }

  // Gives the handle and the block the same VST3 reference and turns on chunk mode, so that a
  // later capture has both a component and a controller state.
  void MakeVst3()
  {
    element.handle.ref = TPluginRef::Create(QStringLiteral("Vendor: Shimmer"), 5, kClassText);
    block.SetPluginRef(element.handle.ref);
    block.chunkMode = true;
    // The length is given because the text holds a zero byte: 9 + 1 + 5 = 15. Without it the array
    // would stop at "component", and a state cut at a zero would go unnoticed.
    element.chunk = QByteArray("component\0state", 15);
    element.editor = QByteArray("controller");
  }

  TFileName File(char const* name) const { return TFileName(dir.filePath(QString::fromLatin1(name))); }

  static QByteArray Read(TFileName const& file)
  {
    QFile in(file.qString());
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  // ASSERT_TRUE leaves only this function, which therefore returns void; the calling test goes on.
  // The destructor of out flushes and closes the file, so the caller can load it at once.
  static void Write(TFileName const& file, QByteArray const& bytes)
  {
    QFile out(file.qString());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }

  QTemporaryDir dir;
  TTwoOpcodes block;
  TValueElement element;
};
} // namespace

TEST_F(TPluginPresetTest, ParametersRoundTripThroughTheTaggedStreamFile)
{
  element.handle.ref = TPluginRef(QStringLiteral("Warm Fx"), 1);
  TPluginPreset preset(QStringLiteral("Warm Fx"), QStringLiteral("Presets/Warm Fx"), false);
  EXPECT_EQ(QStringLiteral("dat"), preset.GetFileExtension());
  EXPECT_FALSE(preset.CaptureFromPlugin());
  preset.SetPlugin(&element.handle);
  // The save hook captures what the element holds now, not what the block held before.
  ASSERT_TRUE(preset.PrepareForSave(nullptr));
  ASSERT_NE(nullptr, preset.GetParameterSet());
  // 0.25 has an exact binary form, as do 0.5 and 0.75 further down, so comparing doubles for
  // equality is sound.
  EXPECT_EQ(0.25, preset.GetParameterSet()->GetValue(0.0, "gain"));
  EXPECT_EQ(3, preset.GetParameterSet()->GetValue(0, "mode"));
  EXPECT_FALSE(preset.UsesRawContent());

  preset.SetTitle(QStringLiteral("Soft"));
  TFileName const file = File("Soft.dat");
  ASSERT_TRUE(preset.Save(file));
  {
    TTaggedInputStream in(ETaggedMode, file, EAutoDeleteItems, ENoException);
    ASSERT_TRUE(in.HasData());
    // The root of the stream is the plug-in's name. The damaged-file test relies on it to have
    // another plug-in's preset refused.
    EXPECT_EQ(std::string("Warm Fx"), in.m_rootName.c_str());
    TTaggedInputStream::TScopedGroup group(in, TAbstractPreset::kFileSection);
    ASSERT_TRUE(group.Exists());
    EXPECT_GT(in.GetBinarySize("opc"), 0);
    TTaggedInputStream::TScopedGroup base(in, "bas");
    EXPECT_TRUE(base.Exists());
  }

  TPluginPreset loaded(QStringLiteral("Warm Fx"), QStringLiteral("Presets/Warm Fx"), false);
  ASSERT_TRUE(loaded.Load(file, false, 0, false));
  EXPECT_TRUE(loaded.HasSameContent(preset));
  EXPECT_EQ(0, loaded.Compare(preset));
  EXPECT_EQ(QStringLiteral("Soft"), loaded.GetTitle());
  TTwoOpcodes applied;
  ApplyParameters(const_cast<TConfig*>(loaded.GetParameterSet()), &applied);
  EXPECT_EQ(0.25, applied.values[0]);
  EXPECT_EQ(3.0, applied.values[1]);

  // A copy owns a parameter set of its own.
  std::unique_ptr<TAbstractPreset> clone(loaded.Clone());
  // The empty preset takes the place of loaded's parameters. If the clone shared them, its
  // comparison with preset below would no longer give 0.
  loaded = TPluginPreset(QString(), QString(), false);
  EXPECT_EQ(nullptr, loaded.GetParameterSet());
  EXPECT_EQ(0, clone->Compare(preset));
}

TEST_F(TPluginPresetTest, ChunkModePluginKeepsItsStateChunk)
{
  element.handle.ref = TPluginRef::Create(QStringLiteral("Chunky"), 7, QByteArray("CnkY"));
  block.chunkMode = true;
  // 6 + 1 + 5 = 12 bytes with a zero in the middle, the size expected of "__Chunk__" below.
  element.chunk = QByteArray("opaque\0state", 12);
  element.editor = QByteArray("editor state");
  // The element's GetOpcodes does not write bankCode, so the 9 in the captured set can only come
  // from the block.
  block.bankCode = 9;
  TPluginPreset preset(QStringLiteral("Chunky"), QString(), false);
  preset.SetPlugin(&element.handle);
  ASSERT_TRUE(preset.CaptureFromPlugin());
  EXPECT_FALSE(preset.UsesRawContent());
  TConfig const* set = preset.GetParameterSet();
  ASSERT_NE(nullptr, set);
  EXPECT_EQ(12, set->GetBinarySize("__Chunk__"));
  EXPECT_EQ(9, set->GetValue(0, "BankCode"));
  EXPECT_TRUE(set->ExistValue("__Gui__"));
  // The chunk stands for the whole state: no parameter is written beside it.
  EXPECT_FALSE(set->ExistValue("gain"));

  TFileName const file = File("Chunk.dat");
  ASSERT_TRUE(preset.Save(file));
  TPluginPreset loaded(QStringLiteral("Chunky"), QString(), false);
  ASSERT_TRUE(loaded.Load(file, false, 0, false));
  TTwoOpcodes applied;
  ApplyParameters(const_cast<TConfig*>(loaded.GetParameterSet()), &applied);
  EXPECT_EQ(element.chunk, applied.chunk);
  EXPECT_EQ(element.editor, applied.editorState);
  EXPECT_EQ(9, applied.bankCode);
}

TEST_F(TPluginPresetTest, Vst3PresetIsTheRawVstpresetFile)
{
  MakeVst3();
  TPluginPreset preset(QStringLiteral("Vendor: Shimmer"), QStringLiteral("Presets/Shimmer"), true);
  EXPECT_EQ(QStringLiteral("vstpreset"), preset.GetFileExtension());
  preset.SetPlugin(&element.handle);
  ASSERT_TRUE(preset.CaptureFromPlugin());
  ASSERT_TRUE(preset.UsesRawContent());
  QByteArray raw;
  ASSERT_TRUE(preset.GetRawContent(raw));
  QByteArray component;
  QByteArray controller;
  QByteArray const classId = Vst3ClassIdFromText(kClassText);
  // The raw content is a complete preset file, bound to the class ID it was made for. The chunk
  // comes back as the component state and the editor state as the controller state.
  ASSERT_TRUE(ParseVst3Preset(classId, raw, &component, &controller));
  EXPECT_EQ(element.chunk, component);
  EXPECT_EQ(element.editor, controller);

  TFileName const file = File("Bright.vstpreset");
  ASSERT_TRUE(preset.Save(file));
  EXPECT_EQ(raw, Read(file));

  TPluginPreset loaded(QStringLiteral("Vendor: Shimmer"), QStringLiteral("Presets/Shimmer"), true);
  loaded.SetPlugin(&element.handle);
  ASSERT_TRUE(loaded.Load(file, true, 0, false));
  EXPECT_EQ(raw, loaded.GetRawBytes());
  // No title was ever set here, so it comes from the file name without its extension.
  EXPECT_EQ(QStringLiteral("Bright"), loaded.GetTitle());
  TTwoOpcodes applied;
  // A block of no VST3 class takes nothing.
  EXPECT_FALSE(ApplyVst3Preset(loaded.GetRawBytes(), &applied));
  // The class in the preset is matched against the block's plug-in reference, so the same bytes
  // that were refused above are now accepted.
  applied.SetPluginRef(element.handle.ref);
  ASSERT_TRUE(ApplyVst3Preset(loaded.GetRawBytes(), &applied));
  EXPECT_EQ(element.chunk, applied.chunk);
  EXPECT_EQ(element.editor, applied.editorState);

  // Another plug-in kind has no raw content.
  TPluginPreset plain(QStringLiteral("Warm Fx"), QString(), false);
  EXPECT_FALSE(plain.SetRawContent(raw));
  EXPECT_FALSE(plain.GetRawContent(raw));
}

TEST_F(TPluginPresetTest, DamagedFilesChangeNothing)
{
  MakeVst3();
  TPluginPreset good(QStringLiteral("Vendor: Shimmer"), QString(), true);
  good.SetPlugin(&element.handle);
  ASSERT_TRUE(good.CaptureFromPlugin());
  QByteArray const raw = good.GetRawBytes();
  QByteArray otherClass = raw;
  // Offset 8 is where the class ID starts in the file header, after the 4-byte mark and the 4-byte
  // version. The choice between 'A' and 'B' makes sure the character really changes.
  otherClass[8] = otherClass[8] == 'A' ? 'B' : 'A';

  struct TRawCase
  {
    char const* what;
    QByteArray bytes;
  };
  // The first 48 bytes are the header alone: 4 + 4, then 32 for the class ID and 8 for the offset
  // of the chunk list, which here points past the end of the data.
  TRawCase const rawCases[] = {{"empty", QByteArray()},
                               {"truncated", raw.left(raw.size() / 2)},
                               {"no chunk list", raw.left(48)},
                               {"another class", otherClass},
                               {"not a preset", QByteArray("VST2 and some bytes that make no file")}};
  TFileName const file = File("Damaged.vstpreset");
  for (TRawCase const& c : rawCases)
  {
    Write(file, c.bytes);
    TPluginPreset preset(good);
    EXPECT_FALSE(preset.Load(file, true, 0, false)) << c.what;
    EXPECT_EQ(raw, preset.GetRawBytes()) << c.what;
    // A title of "Damaged" would show that the file name was taken over before the content had
    // been accepted.
    EXPECT_TRUE(preset.GetTitle().isEmpty()) << c.what;
  }

  // Tagged stream presets: a damaged "opc", a foreign root, a cut file.
  element.handle.ref = TPluginRef(QStringLiteral("Warm Fx"), 1);
  block.chunkMode = false;
  TPluginPreset tagged(QStringLiteral("Warm Fx"), QString(), false);
  tagged.SetPlugin(&element.handle);
  ASSERT_TRUE(tagged.CaptureFromPlugin());
  TConfig const before(*tagged.GetParameterSet());
  // Builds a preset stream in memory with the same groups that Save writes. An empty opc is left
  // out altogether. The inner scopes close both groups before the bytes are taken.
  auto write = [&](char const* root, QByteArray const& opc)
  {
    TTaggedOutputStream out(ETaggedMode, root, EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup group(out, TAbstractPreset::kFileSection);
      {
        TTaggedOutputStream::TScopedGroup base(out, "bas");
        out.SetValue(QStringLiteral("Other"), "nam");
      }
      if (!opc.isEmpty())
        out.SetBinary(opc.constData(), opc.size(), "opc");
    }
    return out.GetAsByteArray();
  };
  QByteArray const whole = write("Warm Fx", QByteArray("[Opcodes]\ngain=1\n"));
  // The config text refuses only groups nested beyond its limit.
  QByteArray deep;
  for (int i = 0; i < 70; ++i)
    deep += "g\n{\n";
  // The "Cold Fx" stream carries no "opc", which by itself is no error, as the next test shows, so
  // its root name is what gets it refused. The cut stream lacks its last 7 bytes.
  TRawCase const taggedCases[] = {{"unreadable opc", write("Warm Fx", deep)},
                                  {"another plug-in's preset", write("Cold Fx", QByteArray())},
                                  {"cut", whole.left(whole.size() - 7)},
                                  {"no stream", QByteArray("nothing tagged here")}};
  for (TRawCase const& c : taggedCases)
  {
    TFileName const name = File("Damaged.dat");
    Write(name, c.bytes);
    TPluginPreset preset(tagged);
    EXPECT_FALSE(preset.Load(name, false, 0, false)) << c.what;
    ASSERT_NE(nullptr, preset.GetParameterSet()) << c.what;
    EXPECT_TRUE(before == *preset.GetParameterSet()) << c.what;
    EXPECT_TRUE(preset.GetTitle().isEmpty()) << c.what;
  }
}

TEST_F(TPluginPresetTest, SameContentNeedsBothParameterSets)
{
  element.handle.ref = TPluginRef(QStringLiteral("Warm Fx"), 1);
  TPluginPreset captured(QStringLiteral("Warm Fx"), QString(), false);
  captured.SetPlugin(&element.handle);
  ASSERT_TRUE(captured.CaptureFromPlugin());
  TPluginPreset same(captured);
  element.gain = 0.5;
  TPluginPreset changed(captured);
  // The copy kept the plug-in handle, so it can capture without SetPlugin; its new 0.5 leaves
  // captured at 0.25.
  ASSERT_TRUE(changed.CaptureFromPlugin());
  TPluginPreset empty(QStringLiteral("Warm Fx"), QString(), false);

  // A preset read without "opc" has no parameter set at all.
  TPluginPreset withoutOpc(captured);
  {
    TTaggedOutputStream out(ETaggedMode, "Warm Fx", EAutoDeleteItems);
    // empty has no parameter set, so it writes no "opc"; withoutOpc starts with captured's set and
    // must lose it on reading. The group name "pre" has to be the same for writing and reading,
    // and an absent group makes RestoreState return false.
    empty.WriteState(out, 0, "pre", 0);
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    ASSERT_TRUE(withoutOpc.RestoreState(in, 0, "pre", 0));
    EXPECT_EQ(nullptr, withoutOpc.GetParameterSet());
    EXPECT_FALSE(withoutOpc.RestoreState(in, 0, "missing", 0));
  }

  struct TCase
  {
    TPluginPreset const* a;
    TPluginPreset const* b;
    bool same;
  };
  // The last entry compares a preset with itself: two missing sets are still not the same content.
  TCase const cases[] = {{&captured, &same, true},
                         {&captured, &changed, false},
                         {&captured, &withoutOpc, false},
                         {&empty, &withoutOpc, false},
                         {&empty, &empty, false}};
  for (TCase const& c : cases)
  {
    EXPECT_EQ(c.same, c.a->HasSameContent(*c.b));
    EXPECT_EQ(c.same ? 0 : 1, c.a->Compare(*c.b));
  }
}

// An editor that observes the element has the last word on what the plug-in holds: the capture asks
// it, for the whole state, and not the element.
TEST_F(TPluginPresetTest, AnEditorOfThePluginIsAskedInsteadOfTheElement)
{
  class TFillingEditor : public TPluginUi
  {
  public:
    void GetOpcodes(TRefOpcodes* r) override
    {
      // Records how the block was addressed and fills in only gain. The element would have given
      // 0.25, so 0.75 in the preset can only come from here.
      target = r->opcodes->targetIndex;
      static_cast<TTwoOpcodes*>(r->opcodes)->values[0] = 0.75;
    }
    int target = 0;
  };
  TFillingEditor editor;
  element.handle.ref = TPluginRef(QStringLiteral("Warm Fx"), 1);
  element.handle.observer = &editor;
  TPluginPreset preset(QStringLiteral("Warm Fx"), QStringLiteral("Presets/Warm Fx"), false);
  preset.SetPlugin(&element.handle);
  ASSERT_TRUE(preset.CaptureFromPlugin());
  EXPECT_EQ(TOpcodes::ETargetValid, editor.target);
  ASSERT_NE(nullptr, preset.GetParameterSet());
  EXPECT_EQ(0.75, preset.GetParameterSet()->GetValue(0.0, "gain"));
  // editor is a local and is gone before the fixture, so the handle must not keep pointing to it.
  element.handle.observer = nullptr;
}
