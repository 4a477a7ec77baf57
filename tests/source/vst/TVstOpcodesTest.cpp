/*
 * Checks the parameter block that carries a plug-in's state: what it reads from the plug-in when
 * it is made, how its data moves in and out through the parameter calls, and what copying and
 * cloning do with it. A block keeps the state either as a list of float values or as one chunk of
 * bytes, decided by the plug-in's flags, and most calls on index 0 depend on that form. Each block
 * has a shell of its own, which shares the plug-in instance of a shell passed in or opens one and
 * hands it over. Expected contents follow from the test modules: ten values, or a 48-byte chunk.
 */
#include "source/vst/TVstOpcodes.h"

#include "source/AudioEngine/TSilencePlugin.h"
#include "source/vst/TVst3Plugin.h"
#include "tests/source/vst/TestPluginModules.h"

#include <cstring>
#include <memory>

using namespace Tolvarine::Vst2;

namespace
{
class TVstOpcodesTest : public TTestModulesFixture
{
protected:
  // With no shell given, the block opens an instance that only it holds. With one given, the
  // instance is shared, and the caller's shell has to outlive the constructor call only as the
  // place it is taken from or put into.
  std::unique_ptr<TVstOpcodes> Block(char const* name, TVstShell* shell = nullptr)
  {
    return std::make_unique<TVstOpcodes>(TPluginRef::Create(QString::fromLatin1(name), 7, "1"),
                                         TestVst2Module(name), shell, 1, 0);
  }
};

// Gives 0.0, 0.1 up to 0.9 for a count of 10, the values the module starts with. QVector compares
// its elements exactly, so the products must be computed in float as they are here.
QVector<float> TestValues(int count)
{
  QVector<float> values;
  for (int i = 0; i < count; ++i)
    values.append(0.1f * float(i));
  return values;
}

TEST_F(TVstOpcodesTest, TheSixParametersHaveTheirNamesKeysAndRanges)
{
  auto block = Block("TestVst2");
  struct Case
  {
    int index;
    char const* name;
    char const* key;
    int kind;
    double maximum;
    double step;
    char const* unit;
  };
  // The key can differ from the name: index 4 is shown as "Gui State" but keyed "Gui". Index 2 is
  // left out because it has neither and is checked further down.
  Case const cases[] = {
      {0, "Array", "Array", TParameterRange::EData, 0.0, 0.0, ""},
      {1, "NumParam", "NumParam", TParameterRange::EInteger, 0.0, 1.0, ""},
      {3, "Name", "Name", TParameterRange::EText, 0.0, 0.0, nullptr},
      {4, "Gui State", "Gui", TParameterRange::EData, 0.0, 0.0, ""},
      {5, "BankCode", "BankCode", TParameterRange::EInteger, 10000.0, 1.0, ""},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.index);
    EXPECT_TRUE(block->IsValidIndex(c.index));
    EXPECT_EQ(block->GetParameterName(c.index), QString::fromLatin1(c.name));
    EXPECT_STREQ(block->GetParameterKey(c.index), c.key);
    TParameterRange range;
    // Filled with values other than 0 first, so the zeros found afterwards show that
    // GetParameterRange wrote these fields and did not just leave them.
    range.minimum = 7.0;
    range.entryHint = 1;
    range.flagA = 1;
    block->GetParameterRange(c.index, &range);
    EXPECT_EQ(range.kind, c.kind);
    EXPECT_EQ(range.minimum, 0.0);
    EXPECT_EQ(range.maximum, c.maximum);
    EXPECT_EQ(range.step, c.step);
    if (c.unit)
      EXPECT_STREQ(range.unit, c.unit);
    else
      EXPECT_EQ(range.unit, nullptr);
    EXPECT_EQ(range.entryHint, 0);
    EXPECT_EQ(range.flagA, 0);
  }
  // Parameter 2 and those past 5 have neither a name nor a key, and leave the caller's range alone.
  for (int index : {2, 6, 40})
  {
    // IsValidIndex answers true even for 40, so it does not tell whether a parameter exists. A
    // null key or a data size result of 0 does.
    EXPECT_TRUE(block->IsValidIndex(index));
    EXPECT_TRUE(block->GetParameterName(index).isEmpty());
    EXPECT_EQ(block->GetParameterKey(index), nullptr);
    TParameterRange range;
    range.kind = TParameterRange::EDouble;
    range.maximum = 3.0;
    block->GetParameterRange(index, &range);
    EXPECT_EQ(range.kind, TParameterRange::EDouble);
    EXPECT_EQ(range.maximum, 3.0);
    EXPECT_EQ(block->GetParameterDataSize(index, nullptr, nullptr), 0);
  }
  // Only the one bit is compared, so other flags in the set do not disturb the check.
  EXPECT_EQ(block->RefOpcodes()->flags & TRefOpcodes::ECanCarryState, TRefOpcodes::ECanCarryState);
  EXPECT_EQ(block->RefOpcodes()->opcodes, block.get());
  EXPECT_EQ(block->GetPluginRef().GetName(), QStringLiteral("TestVst2"));
  EXPECT_EQ(block->constructing, 0);
}

// The block is made with the plug-in's state, in the form the plug-in exchanges it.
TEST_F(TVstOpcodesTest, ABlockReadsThePluginsValuesOrItsChunkWithTheStoredProgram)
{
  struct Case
  {
    char const* module;
    bool chunks;
    int32_t chunkIndex; // the index the plug-in wrote into its chunk
    int bankCode;
  };
  // The program-keeping module writes chunk index 0, the bank, and its current program 0 is stored
  // one higher, as bankCode 1. The others store 0, meaning no program.
  Case const cases[] = {
      {"TestVst2", false, 0, 0},
      {"TestVst2ChunkFlagOnly", false, 0, 0},
      {"TestVst2Chunks", true, 1, 0},
      {"TestVst2ProgramKeeping", true, 0, 1},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.module);
    auto block = Block(c.module);
    EXPECT_EQ(block->UsesStateChunks(), c.chunks);
    EXPECT_EQ(block->chunkMode, c.chunks);
    EXPECT_EQ(block->bankCode, c.bankCode);
    EXPECT_EQ(block->GetParameter(5), double(c.bankCode));
    EXPECT_EQ(block->programName, QStringLiteral("Init"));
    EXPECT_TRUE(block->ControllerState().isEmpty());
    int count = 0;
    int entry = 0;
    // Count and entry size together give the bytes a caller must provide: 48 entries of 1 byte for
    // a chunk, 10 entries of 4 bytes for the float values.
    EXPECT_EQ(block->GetParameterDataSize(0, &count, &entry), 1);
    if (c.chunks)
    {
      EXPECT_TRUE(block->values.isEmpty());
      EXPECT_EQ(block->GetParameter(1), 0.0);
      ASSERT_EQ(block->State().size(), 48);
      EXPECT_EQ(count, 48);
      EXPECT_EQ(entry, 1);
      int32_t tail[2] = {};
      // The module ends its chunk with two 32-bit numbers, the current program and the chunk index
      // it was asked for. They fill bytes 40 to 47 of the 48, and memcpy reads them without
      // relying on alignment.
      std::memcpy(tail, block->State().constData() + 40, sizeof(tail));
      EXPECT_EQ(tail[0], 0);
      EXPECT_EQ(tail[1], c.chunkIndex);
    }
    else
    {
      EXPECT_TRUE(block->State().isEmpty());
      EXPECT_EQ(block->values, TestValues(10));
      EXPECT_EQ(block->GetParameter(1), 10.0);
      EXPECT_EQ(count, 10);
      EXPECT_EQ(entry, 4);
    }
  }
}

TEST_F(TVstOpcodesTest, ABlockSharesAGivenInstanceOrGivesTheShellTheOneItOpens)
{
  TVstShell shell;
  // The shell is empty, so the block opens the plug-in and gives the instance to it: 2 uses, one
  // for the shell and one for the block's own shell. The second block finds it there and makes 3,
  // with VSTPluginMain still called once.
  auto first = Block("TestVst2", &shell);
  ASSERT_TRUE(shell.HasInstance());
  EXPECT_EQ(shell.instance, first->shell.instance);
  EXPECT_EQ(shell.instance->useCount.load(), 2);
  auto second = Block("TestVst2", &shell);
  EXPECT_EQ(second->shell.instance, shell.instance);
  EXPECT_EQ(shell.instance->useCount.load(), 3);
  EXPECT_EQ(CallsOf(QStringLiteral("TestVst2")).count(QStringLiteral("VSTPluginMain")), 1);
  // The caller's kind decides whether the opcodes are taken for a VST block at all: 7 and 5 give
  // its shell, 1 gives null. Opcodes of another class give null even with kind 7.
  EXPECT_EQ(VstShellOfOpcodes(second->RefOpcodes(), 7), &second->shell);
  EXPECT_EQ(VstShellOfOpcodes(second->RefOpcodes(), 5), &second->shell);
  EXPECT_EQ(VstShellOfOpcodes(second->RefOpcodes(), 1), nullptr);
  EXPECT_EQ(VstShellOfOpcodes(nullptr, 7), nullptr);
  TSilenceOpcodes other;
  EXPECT_EQ(VstShellOfOpcodes(other.GetRef(), 7), nullptr);

  // A clone holds a use of its own: the plug-in stays open while any block of it exists.
  TRefOpcodes* const clone = second->Clone();
  // The four holders are the shell, both blocks and the clone. After the two resets the clone and
  // the shell remain, and releasing the clone leaves 1, so effClose is still not called.
  EXPECT_EQ(shell.instance->useCount.load(), 4);
  first.reset();
  second.reset();
  TVstShell* const cloneShell = VstShellOfOpcodes(clone, 7);
  ASSERT_NE(cloneShell, nullptr);
  EXPECT_EQ(cloneShell->instance, shell.instance);
  EXPECT_EQ(static_cast<TVstOpcodes*>(clone->opcodes)->values, TestValues(10));
  // The clone came as a raw pointer, so it is given up through its own Release. cloneShell lies
  // inside that block and must not be used after this.
  clone->opcodes->Release();
  EXPECT_EQ(shell.instance->useCount.load(), 1);
  EXPECT_EQ(CallsOf(QStringLiteral("TestVst2")).count(QStringLiteral("effClose")), 0);
}

TEST_F(TVstOpcodesTest, DataParametersReadAndWriteWithinTheirSizes)
{
  auto block = Block("TestVst2");
  // Four values replace the first four and keep the rest.
  float const four[] = {9.0f, 8.0f, 7.0f, 6.0f};
  block->SetParameterData(0, four, 4);
  QVector<float> expected = TestValues(10);
  std::copy(four, four + 4, expected.begin());
  EXPECT_EQ(block->values, expected);
  EXPECT_TRUE(block->IsMarked(0));
  // Two entries longer than the ten values, so the zero left at index 10 shows that the block
  // copies no more than it has. Reading also clears the mark that setting the parameter had made.
  float read[12] = {};
  block->GetParameterData(0, read, 12);
  EXPECT_FALSE(block->IsMarked(0));
  EXPECT_EQ(QVector<float>(read, read + 10), expected);
  EXPECT_EQ(read[10], 0.0f);

  // A 40-character name comes out as its first 24 bytes and a zero.
  block->programName = QString(40, QLatin1Char('n'));
  char name[32];
  // Without this filling, a zero already in the buffer could end the string. Finding the end at 24
  // shows that the block wrote the terminating zero itself.
  std::memset(name, 'x', sizeof(name));
  block->GetParameterData(3, name, 25);
  EXPECT_EQ(std::strlen(name), 24u);
  int count = 0;
  int entry = 0;
  EXPECT_EQ(block->GetParameterDataSize(3, &count, &entry), 1);
  EXPECT_EQ(count, 25);
  EXPECT_EQ(entry, 1);

  // The controller state is copied out only into a buffer it fits.
  QByteArray const gui("gui-state");
  block->SetParameterData(4, gui.constData(), gui.size());
  EXPECT_EQ(block->ControllerState(), gui);
  // The 9 bytes of state do not fit into 4, and the buffer keeps its letters: the copy is all or
  // nothing, not cut short.
  char small[4] = {'a', 'b', 'c', 'd'};
  block->GetParameterData(4, small, 4);
  EXPECT_EQ(QByteArray(small, 4), QByteArray("abcd"));
  char large[16] = {};
  block->GetParameterData(4, large, 16);
  EXPECT_EQ(QByteArray(large), gui);

  // Integers pass through a float and are truncated when set; index 1 stores nothing.
  block->SetParameter(5, 42.9);
  EXPECT_EQ(block->bankCode, 42);
  block->SetParameter(2, 1.0);
  EXPECT_EQ(block->dualMono, 1);
  EXPECT_EQ(block->GetParameter(2), 1.0);
  // The set marks the parameter but does not change what is read: the answer stays 10 because it
  // is the number of values the block holds.
  block->SetParameter(1, 99.0);
  EXPECT_TRUE(block->IsMarked(1));
  EXPECT_EQ(block->GetParameter(1), 10.0);
  // Outside the six parameters nothing is marked or stored.
  block->SetParameter(8, 3.0);
  EXPECT_EQ(block->GetParameter(8), 0.0);
}

// What a stored slot or preset gives is held to the block's sizes and the plug-in's counts.
TEST_F(TVstOpcodesTest, StoredStatesAreHeldToThePluginsCountsAndTheBlocksSizes)
{
  auto values = Block("TestVst2");
  QVector<float> twelve;
  for (int i = 0; i < 12; ++i)
    twelve.append(float(i + 1));
  // Twelve values are offered to a plug-in with ten parameters: 1 to 10 are kept, 11 and 12
  // dropped.
  values->SetParameterData(0, twelve.constData(), twelve.size());
  EXPECT_EQ(values->values, twelve.mid(0, 10));

  struct NameCase
  {
    QByteArray bytes;
    int count;
    QString name;
  };
  // A name ends at the given count, at its first zero byte or after 24 bytes, whichever comes
  // first: 30 letters become 24, "Lead\0Pad" becomes "Lead" and "Lead" with count 2 becomes "Le".
  // A count of -1 means the length is found from the terminating zero.
  NameCase const names[] = {
      {QByteArray(30, 'A'), 30, QString(24, QLatin1Char('A'))},
      {QByteArray(30, 'B'), -1, QString(24, QLatin1Char('B'))},
      {QByteArray("Lead\0Pad", 8), 8, QStringLiteral("Lead")},
      {QByteArray("Lead"), 2, QStringLiteral("Le")},
      {QByteArray(), 0, QString()},
  };
  for (NameCase const& c : names)
  {
    values->SetParameterData(3, c.bytes.constData(), c.count);
    EXPECT_EQ(values->programName, c.name) << c.bytes.constData();
  }

  auto chunks = Block("TestVst2Chunks");
  QByteArray const before = chunks->State();
  // One byte over the limit, so it is refused whole, as chunk and as controller state, and the
  // earlier content stays. A negative count is refused too.
  QByteArray huge(TVstOpcodes::kMaxStateBytes + 1, 'h');
  chunks->SetParameterData(0, huge.constData(), huge.size());
  EXPECT_EQ(chunks->State(), before);
  chunks->SetParameterData(4, huge.constData(), huge.size());
  EXPECT_TRUE(chunks->ControllerState().isEmpty());
  chunks->SetParameterData(0, huge.constData(), -5);
  EXPECT_EQ(chunks->State(), before);
  // Now exactly kMaxStateBytes long, which is accepted: the limit itself is still allowed.
  huge.chop(1);
  chunks->SetParameterData(0, huge.constData(), huge.size());
  EXPECT_EQ(chunks->State().size(), TVstOpcodes::kMaxStateBytes);
  // Into a buffer smaller than the state nothing is copied.
  char small[8] = {};
  chunks->GetParameterData(0, small, 8);
  EXPECT_EQ(QByteArray(small, 8), QByteArray(8, '\0'));
}

TEST_F(TVstOpcodesTest, CopyFromTakesTheStateOfTheTargetsFormAndLeavesEveryMark)
{
  struct Case
  {
    char const* module;
    bool chunks;
  };
  Case const cases[] = {{"TestVst2", false}, {"TestVst2Chunks", true}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.module);
    auto source = Block(c.module);
    auto target = Block(c.module);
    source->chunk = "source-state";
    source->editorState = "source-gui";
    // The source is filled in both forms whatever the module uses, so the checks below show which
    // parts CopyFrom picks for the target's form.
    source->values = QVector<float>(10, 0.5f);
    source->programName = QStringLiteral("Copied");
    source->bankCode = 7;
    source->dualMono = 1;
    // Different marks are set on each side: after the copy the source must still have only 3 and
    // the target only 5, so marks are neither carried over nor cleared.
    source->MarkSet(3);
    target->MarkSet(5);
    target->values = QVector<float>(3, 2.0f);
    target->editorState = "old-gui";
    target->CopyFrom(source->RefOpcodes());
    EXPECT_EQ(target->programName, QStringLiteral("Copied"));
    EXPECT_EQ(target->bankCode, 7);
    EXPECT_EQ(target->dualMono, 1);
    if (c.chunks)
    {
      EXPECT_EQ(target->chunk, QByteArray("source-state"));
      EXPECT_EQ(target->editorState, QByteArray("source-gui"));
      // In chunk form the values are not touched, so the target keeps its own three.
      EXPECT_EQ(target->values, QVector<float>(3, 2.0f));
    }
    else
    {
      EXPECT_TRUE(target->chunk.isEmpty());
      // In value form the old editor state is emptied and not replaced by the source's. The values
      // are taken whole, so the list grows from 3 entries to 10.
      EXPECT_TRUE(target->editorState.isEmpty());
      EXPECT_EQ(target->values, QVector<float>(10, 0.5f));
    }
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_EQ(source->IsMarked(i), i == 3) << i;
      EXPECT_EQ(target->IsMarked(i), i == 5) << i;
    }
    // Copying a block into itself changes nothing.
    target->CopyFrom(target->RefOpcodes());
    EXPECT_EQ(target->programName, QStringLiteral("Copied"));
  }
}

TEST_F(TVstOpcodesTest, AFailedOpeningFailsTheBlock)
{
  TVstShell shell;
  EXPECT_THROW(TVstOpcodes(TPluginRef::Create(QStringLiteral("X"), 7, "1"),
                           QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/vst/NoSuchModule.so"), &shell, 1, 0),
               std::exception);
  // The constructor hands an instance over only after a successful opening, so the caller's empty
  // shell stays empty when it throws.
  EXPECT_FALSE(shell.HasInstance());
}
} // namespace

// A VST3 plug-in's block carries its processor state as the "Array" bytes, which the object gives
// back unchanged, and no parameter values.
TEST_F(TVstOpcodesTest, AVst3BlockHoldsTheProcessorStateAndNoValues)
{
  char text[40] = {};
  Tolvarine::FUID(0x31404007, 0x0A514E61, 0x8B32F277, 0x48E7944A).toRegistryString(text);
  TVstShell shell;
  TVstOpcodes block(TPluginRef::Create(QStringLiteral("TestGain"), 5, QByteArray(text)),
                    TestVst3Module("TestGain"), &shell, 1, 0);
  ASSERT_TRUE(shell.HasInstance());
  ASSERT_NE(shell.instance->vst3, nullptr);
  EXPECT_TRUE(block.UsesStateChunks());
  EXPECT_EQ(block.GetParameter(1), 0.0);
  // Asked from the object again after the block was made. Equality with the block's bytes shows
  // that the block keeps the state as it received it, with nothing added around it.
  QByteArray const state = shell.instance->vst3->GetState(false);
  ASSERT_FALSE(state.isEmpty());
  EXPECT_EQ(block.GetParameterBytes(0), state);
  EXPECT_TRUE(block.values.isEmpty());
  int count = 0;
  int entrySize = 0;
  block.GetParameterDataSize(0, &count, &entrySize);
  EXPECT_EQ(count, state.size());
  EXPECT_EQ(entrySize, 1);
}
