/*
 * Opens small plug-in modules through TVstShell and checks what the host did by comparing the call
 * log that each module leaves with an expected list. A test usually opens a shell, questions the
 * shared instance or the host callback, lets the shell go out of scope so the close is logged, and
 * only then reads the log. The host record reached through the effect's resvd1 field supplies the
 * callback's answers, so tests change it and ask again. Use counts tie the parts together: copies
 * of a shell share one instance, and the last holder closes it. Later tests repeat the sharing and
 * failure checks for VST3 modules.
 */
#include "source/vst/TVstInstance.h"

#include "source/AudioEngine/TSilencePlugin.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/Vst2HostAnswers.h"
#include "support/ProcessUntil.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace Tolvarine::Vst2;

namespace
{
// Kind 7 marks a VST2 reference here and kind 5 a VST3 one. The id is decimal text, and the host
// hands it back as a number: "777" is answered to audioMasterCurrentId as 777.
TPluginRef Vst2Ref(char const* name, QByteArray const& id = "1414755890")
{
  return TPluginRef::Create(QString::fromLatin1(name), 7, id);
}

// Qt calls a message handler on whichever thread writes the message, so each access to s_lines
// takes this mutex.
QMutex s_linesMutex;
QStringList s_lines;

// Has the signature qInstallMessageHandler needs. Message type and context are dropped, so the
// tracing test compares the texts and their order, not their severity.
void CollectLine(QtMsgType, QMessageLogContext const&, QString const& text)
{
  QMutexLocker const lock(&s_linesMutex);
  s_lines.append(text);
}

class TVstInstanceTest : public TTestModulesFixture
{
protected:
  // A shell with the test module opened on this thread, block size 512, an element's context.
  void Open(TVstShell& shell, char const* name, QByteArray const& id = "1414755890")
  {
    // A failed opening throws out of here, which the tracing test relies on when it wraps Open in
    // EXPECT_THROW.
    shell.InitVstPlugin(Vst2Ref(name, id), TestVst2Module(name), 512, 0);
  }
  // Counts whole log lines that equal the text, so "effClose" does not also count
  // "effCloseOnMain".
  int Count(QString const& module, QString const& call) const { return CallsOf(module).count(call); }
};

// The opening sequence, the host's answers inside effOpen and the close, as the plug-in saw them.
TEST_F(TVstInstanceTest, OpeningAsksTheVendorAndCapabilityThenSetsRateAndBlockBeforeEffOpen)
{
  {
    // The inner scope destroys the shell before the log is read; without it the two effClose lines
    // would be missing from the comparison.
    TVstShell shell;
    Open(shell, "TestVst2", "777");
    ASSERT_TRUE(shell.HasInstance());
    EXPECT_EQ(shell.instance->useCount.load(), 1);
    EXPECT_EQ(shell.instance->vendor, QStringLiteral("Test Vendor"));
    EXPECT_EQ(shell.instance->modulePath, TestVst2Module("TestVst2"));
    EXPECT_EQ(shell.instance->ref.GetKind(), 7);
    EXPECT_FALSE(shell.instance->vst3);
    // Answers 0 to "openCloseAnyThread": any thread may close it, so its last release is locked.
    EXPECT_TRUE(shell.closeUnderModuleLock);
  }
  // The comparison is exact, so an added, lost or reordered call fails. "op" is followed by the
  // opcode number: 47 asks for the vendor text, 51 asks a capability, 10 sets the sample rate and
  // 11 the block size. Both settings must come before effOpen, because the plug-in may already ask
  // for them there, as the three audioMaster lines after it show.
  QStringList const expected = {"VSTPluginMain",
                                "audioMasterCurrentId=777",
                                "op47",
                                "op51",
                                "op47",
                                "op10",
                                "op11",
                                "effOpen",
                                "effOpenOnMain",
                                "audioMasterVersion=2400",
                                "audioMasterGetSampleRate=44100",
                                "audioMasterGetBlockSize=512",
                                "effClose",
                                "effCloseOnMain"};
  EXPECT_EQ(CallsOf(QStringLiteral("TestVst2")), expected);
  // The id is offered only while the plug-in is being created. It must be back at 0 afterwards, or
  // a later creation could be answered with 777.
  EXPECT_EQ(g_currentShellMemberId.load(), 0);
}

// The answers come from the host record: no call reaches the plug-in from inside its callback, and
// the rate and transport the host sets are what it answers next.
TEST_F(TVstInstanceTest, TheCallbackAnswersVersionRateAndBlockSizeWithoutCallingThePlugin)
{
  TVstShell shell;
  Open(shell, "TestVst2");
  // The module logs a line with this prefix when it is called while still inside its own callback
  // to the host, so none may appear after an opening.
  for (QString const& call : CallsOf(QStringLiteral("TestVst2")))
    EXPECT_FALSE(call.startsWith(QLatin1String("reentered:"))) << call.toStdString();
  AEffect* const effect = shell.GetEffect();
  struct Case
  {
    int32_t opcode;
    intptr_t answer;
  };
  // These hold before the transport has been set: rate 44100 comes from the record's starting
  // state and 512 from the block size given to Open. For audioMasterPinConnected, 0 means
  // connected and 1 means not connected.
  Case const before[] = {{audioMasterVersion, 2400},
                         {audioMasterGetSampleRate, 44100},
                         {audioMasterGetBlockSize, 512},
                         {audioMasterVendorSpecific, 1},
                         {audioMasterGetVendorVersion, kHostVendorVersion},
                         {audioMasterGetCurrentProcessLevel, 0},
                         {audioMasterPinConnected, 0}};
  for (Case const& c : before)
    EXPECT_EQ(CB_AudioMasterVstElement(effect, c.opcode, 1, 0, nullptr, 0.0f), c.answer) << c.opcode;
  // Taken after opening, so the equal count at the later check shows that neither the callback
  // questions nor the SetTransport calls reached the plug-in.
  int const callsBefore = CallsOf(QStringLiteral("TestVst2")).size();
  TVstHostData::SetTransport(shell, 48000, true);
  EXPECT_EQ(CB_AudioMasterVstElement(effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 48000);
  // The callback can only return an integer, so the address of the time structure travels as
  // intptr_t and is cast back. The pointer stays usable: after the second SetTransport the same
  // structure is read again and its flags have gone from playing to 0.
  auto* const time = reinterpret_cast<VstTimeInfo*>(
      CB_AudioMasterVstElement(effect, audioMasterGetTime, 0, 0, nullptr, 0.0f));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->sampleRate, 48000.0);
  EXPECT_EQ(time->flags, kVstTransportPlaying);
  TVstHostData::SetTransport(shell, 44100, false);
  EXPECT_EQ(time->flags, 0);
  EXPECT_EQ(CallsOf(QStringLiteral("TestVst2")).size(), callsBefore);

  // One buffer serves both string questions, so the second answer has to overwrite the first
  // completely, including its terminating zero.
  char text[64] = {};
  EXPECT_EQ(CB_AudioMasterVstElement(effect, audioMasterGetVendorString, 0, 0, text, 0.0f), 1);
  EXPECT_STREQ(text, "Tolvarine");
  EXPECT_EQ(CB_AudioMasterVstElement(effect, audioMasterGetProductString, 0, 0, text, 0.0f), 1);
  EXPECT_STREQ(text, "Varnelo Bavo");
  // The callback takes a non-const pointer, so the capability names are arrays and not string
  // literals. A known name answers 1, one the host does not offer answers 0.
  char sizeWindow[] = "sizeWindow";
  char other[] = "receiveVstMidiEvent";
  EXPECT_EQ(CB_AudioMasterVstElement(effect, audioMasterCanDo, 0, 0, sizeWindow, 0.0f), 1);
  EXPECT_EQ(CB_AudioMasterVstElement(effect, audioMasterCanDo, 0, 0, other, 0.0f), 0);
  // During creation the effect is null: what needs it answers 0.
  EXPECT_EQ(CB_AudioMasterVstElement(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
  EXPECT_EQ(CB_AudioMasterVstElement(nullptr, audioMasterGetTime, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(CB_AudioMasterVstElement(nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 0);
  // Only a lower bound is checked, so the test does not depend on which language the host reports.
  EXPECT_EQ(CB_AudioMasterVstElement(nullptr, audioMasterGetLanguage, 0, 0, nullptr, 0.0f) >= 1, true);
}

TEST_F(TVstInstanceTest, PinOneIsNotConnectedOnAMonoSideOfTheOwner)
{
  TVstShell shell;
  Open(shell, "TestVst2FourInTwoOut");
  // The record belongs to the open effect, so the test can change the owner and channel counts in
  // place and the callback sees them at its next question.
  TVstHostData* const record = TVstHostData::Of(shell.GetEffect());
  ASSERT_NE(record, nullptr);
  // Without an owner every pin is connected.
  EXPECT_EQ(CB_AudioMasterVstElement(shell.GetEffect(), audioMasterPinConnected, 1, 0, nullptr, 0.0f), 0);
  TSilencePlugin owner(nullptr, nullptr, nullptr);
  record->owner = &owner;
  struct Case
  {
    int inputs;
    int outputs;
    int32_t pin;
    intptr_t direction; // 0 inputs, else outputs
    intptr_t answer;
  };
  // An answer of 1 needs both pin 1 and a single channel on the side asked about. With 1 in and 2
  // out, input pin 1 gives 1 but input pin 0 gives 0; with 2 in and 1 out, output pin 1 gives 1
  // but input pin 1 gives 0. Pin 2 gives 0 even when both sides are mono.
  Case const cases[] = {
      {1, 2, 1, 0, 1}, {1, 2, 0, 0, 0}, {2, 2, 1, 0, 0}, {2, 1, 1, 1, 1},
      {2, 1, 1, 0, 0}, {1, 1, 2, 0, 0}, {2, 1, 0, 5, 0},
  };
  for (Case const& c : cases)
  {
    record->inputChannels = c.inputs;
    record->outputChannels = c.outputs;
    EXPECT_EQ(CB_AudioMasterVstElement(shell.GetEffect(), audioMasterPinConnected, c.pin, c.direction,
                                       nullptr, 0.0f),
              c.answer)
        << c.inputs << " in, " << c.outputs << " out, pin " << c.pin << " direction " << c.direction;
  }
  // The owner is declared after the shell and so is destroyed first. Clearing the pointer keeps
  // the record from referring to a dead object while the shell closes the plug-in.
  record->owner = nullptr;
}

// effOpen and effClose run where the plug-in allows: a worker opens one that answers 0 itself, and
// waits while the main thread opens one that answers -1.
TEST_F(TVstInstanceTest, AWorkerOpensAndClosesOnItsOwnThreadUnlessThePluginAsksForTheMainThread)
{
  struct Case
  {
    char const* module;
    char const* open;
    char const* close;
    bool locked;
  };
  // The last column is closeUnderModuleLock: true for the module that may be closed on any thread,
  // false for the one whose close is sent to the main thread.
  Case const cases[] = {
      {"TestVst2", "effOpenElsewhere", "effCloseElsewhere", true},
      {"TestVst2MainThread", "effOpenOnMain", "effCloseOnMain", false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.module);
    // Written by the worker and read by the main thread while the worker may still be running,
    // hence atomic.
    std::atomic<bool> done{false};
    std::atomic<bool> locked{false};
    std::thread worker(
        [&]
        {
          {
            // The shell must be gone before done is set. The main thread stops processing events
            // once it sees done, and a close that has to run there would then wait for a thread
            // that is blocked in join.
            TVstShell shell;
            Open(shell, c.module);
            locked = shell.closeUnderModuleLock;
          }
          done = true;
        });
    // Joining at once would hang in the main-thread case: the worker waits for effOpen to run
    // here, which needs this thread to keep processing events.
    EXPECT_TRUE(ProcessUntil([&] { return done.load(); }, 60000));
    worker.join();
    EXPECT_EQ(locked.load(), c.locked);
    QString const module = QString::fromLatin1(c.module);
    EXPECT_EQ(Count(module, QString::fromLatin1(c.open)), 1);
    EXPECT_EQ(Count(module, QString::fromLatin1(c.close)), 1);
  }
}

// The instance lives while any shell holds it; a second opening into a shell closes the first
// instance only when that shell was its last holder.
TEST_F(TVstInstanceTest, ShellsShareTheInstanceAndTheLastOneClosesIt)
{
  struct Case
  {
    bool keepCopy;
    int closesAfterSecondOpen;
  };
  // Without a copy the shell is the only holder, so its second opening closes the first instance
  // (1 close). With a copy the use count falls from 2 to 1 and nothing closes (0).
  Case const cases[] = {{false, 1}, {true, 0}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.keepCopy);
    // The modules add to one log file, so it is removed for each case; otherwise the effClose
    // counts would include those of the case before.
    QFile::remove(m_log);
    auto shell = std::make_unique<TVstShell>();
    Open(*shell, "TestVst2");
    TVstInstance* const first = shell->instance;
    std::unique_ptr<TVstShell> copy;
    if (c.keepCopy)
    {
      copy = std::make_unique<TVstShell>(*shell);
      EXPECT_EQ(copy->instance, first);
      EXPECT_EQ(first->useCount.load(), 2);
    }
    Open(*shell, "TestVst2");
    // Only the address of first is used here, since without a copy its instance has already
    // closed. It is dereferenced again only in the branch below, where copy still holds it.
    EXPECT_NE(shell->instance, first);
    EXPECT_EQ(shell->instance->useCount.load(), 1);
    EXPECT_EQ(Count(QStringLiteral("TestVst2"), QStringLiteral("effClose")), c.closesAfterSecondOpen);
    if (copy)
    {
      // Assignment takes the other's instance and drops its own: the first closes here.
      TVstShell assigned(*copy);
      // Making assigned from copy raised the first instance to 2 uses. The assignment drops it to
      // 1, leaving copy as its holder, and raises the shell's new instance from 1 to 2.
      assigned = *shell;
      EXPECT_EQ(assigned.instance, shell->instance);
      EXPECT_EQ(shell->instance->useCount.load(), 2);
      // Assigning a shell to itself must neither add nor drop a use, so the count stays at 2.
      TVstShell& same = assigned;
      assigned = same;
      EXPECT_EQ(shell->instance->useCount.load(), 2);
      EXPECT_EQ(first->useCount.load(), 1);
      // copy is the last holder of the first instance, so this reset is what takes the number of
      // closes from 0 to 1.
      copy.reset();
      EXPECT_EQ(Count(QStringLiteral("TestVst2"), QStringLiteral("effClose")), 1);
    }
    // Both cases end with 2 closes. The first instance closed earlier, at the second opening or at
    // copy.reset(), and the shell is now the last holder of the second one, because assigned has
    // already left its scope.
    shell.reset();
    EXPECT_EQ(Count(QStringLiteral("TestVst2"), QStringLiteral("effClose")), 2);
  }
}

TEST_F(TVstInstanceTest, StateChunksNeedBothEditorAndChunkFlagsAndAnEditorItsFlag)
{
  struct Case
  {
    char const* module;
    bool chunks;
    bool editor;
  };
  // The third module has the chunk flag without the editor flag and must be treated like a plug-in
  // with neither, so its state is exchanged as plain values.
  Case const cases[] = {
      {"TestVst2", false, false},
      {"TestVst2Chunks", true, true},
      {"TestVst2ChunkFlagOnly", false, false},
      {"TestVst2ProgramKeeping", true, true},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.module);
    TVstShell shell;
    Open(shell, c.module);
    EXPECT_EQ(shell.UsesStateChunks(), c.chunks);
    EXPECT_EQ(shell.HasOwnEditor(), c.editor);
  }
  // The element's variants open like the others and show what they are made to show.
  struct Variant
  {
    char const* module;
    int32_t inputs;
    int32_t version;
    bool replacing;
  };
  Variant const variants[] = {
      {"TestVst2FourInTwoOut", 4, 1, true},
      {"TestVst2NoReplacing", 2, 1, false},
      {"TestVst2Version2300", 2, 2300, true},
  };
  for (Variant const& v : variants)
  {
    SCOPED_TRACE(v.module);
    TVstShell shell;
    Open(shell, v.module);
    AEffect* const effect = shell.GetEffect();
    EXPECT_EQ(effect->numInputs, v.inputs);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->version, v.version);
    // The function pointer and the flag are checked apart, because a plug-in states the capability
    // in both places and the module without replacing must lack both.
    EXPECT_EQ(effect->processReplacing != nullptr, v.replacing);
    EXPECT_EQ((effect->flags & kFlagsCanReplacing) != 0, v.replacing);
    EXPECT_EQ(effect->numParams, 10);
    EXPECT_EQ(effect->numPrograms, 3);
  }
  // A shell that never opened anything must answer these questions without an effect to ask: false
  // for each flag and an empty program name.
  TVstShell empty;
  EXPECT_FALSE(empty.HasInstance());
  EXPECT_FALSE(empty.UsesStateChunks());
  EXPECT_FALSE(empty.HasOwnEditor());
  EXPECT_TRUE(empty.CurrentProgramName().isEmpty());
}

// A vendor text with the program-keeping vendor in any letter case moves the plug-in to bank chunks
// with its program; every other plug-in keeps program chunks and stores no program.
TEST_F(TVstInstanceTest, TheProgramKeepingVendorExchangesABankChunkWithItsProgram)
{
  TVstShell keeping;
  Open(keeping, "TestVst2ProgramKeeping", "1414755897");
  TVstShell plain;
  Open(plain, "TestVst2Chunks", "1414755891");
  AEffect* const k = keeping.GetEffect();
  AEffect* const p = plain.GetEffect();
  struct Case
  {
    AEffect* effect;
    int chunkIndex;
    int writeWithProgram;
    int writeWithout;
    int stored;
  };
  // Selects the third program by its zero-based index 2. The value to store is one higher, 3,
  // because 0 is kept to mean that no program is stored.
  k->dispatcher(k, effSetProgram, 0, 2, nullptr, 0.0f);
  // Chunk index 0 is the bank and 1 the single program. The keeping plug-in writes a bank when its
  // program goes along and falls back to 1 when it does not. A null effect is answered like a
  // plain plug-in: index 1 throughout and program 0.
  Case const cases[] = {{k, 0, 0, 1, 3}, {p, 1, 1, 1, 0}, {nullptr, 1, 1, 1, 0}};
  for (Case const& c : cases)
  {
    EXPECT_EQ(VstChunkIndex(c.effect), c.chunkIndex);
    EXPECT_EQ(VstChunkIndexForWrite(c.effect, false), c.writeWithProgram);
    EXPECT_EQ(VstChunkIndexForWrite(c.effect, true), c.writeWithout);
    EXPECT_EQ(VstProgramToStore(c.effect), c.stored);
  }
  QString const module = QStringLiteral("TestVst2ProgramKeeping");
  int const setsBefore = Count(module, QStringLiteral("op2"));
  // A stored 0 sends no effSetProgram (opcode 2), so the plug-in keeps the program it has. A
  // stored 2 sends one and selects index 2 - 1 = 1, the program named "Bright".
  VstRestoreProgram(k, 0);
  EXPECT_EQ(Count(module, QStringLiteral("op2")), setsBefore);
  VstRestoreProgram(k, 2);
  EXPECT_EQ(Count(module, QStringLiteral("op2")), setsBefore + 1);
  EXPECT_EQ(k->dispatcher(k, effGetProgram, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(keeping.CurrentProgramName(), QStringLiteral("Bright"));
  EXPECT_EQ(plain.CurrentProgramName(), QStringLiteral("Init"));
  EXPECT_EQ(GetVst2ProgramName(p, 2), QStringLiteral("Dark"));
  // Past the programs the indexed name answers 0: the current name stands in.
  EXPECT_EQ(GetVst2ProgramName(p, 9), QStringLiteral("Init"));
}

TEST_F(TVstInstanceTest, AFailedOpeningThrowsAndLeavesNothingOpen)
{
  struct Case
  {
    QString path;
    int kind;
    QStringList calls;
  };
  Case const cases[] = {
      {QString(), 7, {}},
      {QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/vst/NoSuchModule.so"), 7, {}},
      // VST3 is not opened through this path yet.
      {TestVst3Module("TestGain"), 5, {}},
      // The plug-in was created: the shell closes it when it goes.
      {TestVst2Module("ThrowInOpen"), 7, {"VSTPluginMain", "effOpen", "effClose"}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.path.toStdString());
    QFile::remove(m_log);
    {
      // The shell leaves this scope before the log is read. For ThrowInOpen that matters: its
      // effClose is logged by the shell's destructor, after the exception has been caught.
      TVstShell shell;
      EXPECT_THROW(shell.InitVstPlugin(TPluginRef::Create(QStringLiteral("X"), c.kind, "1"), c.path, 512, 0),
                   std::exception);
    }
    // The log of ThrowInOpen is read in each case, so the cases that use another path must leave
    // it empty.
    EXPECT_EQ(CallsOf(QStringLiteral("ThrowInOpen")), c.calls);
  }
}

TEST_F(TVstInstanceTest, AThrowingCloseIsReportedAsError1017AndTheShellStillLetsGo)
{
  QList<QPair<QString, int>> reports;
  // The lambda keeps a reference to reports, so the observer has to be removed before that list
  // goes out of scope. The first argument is ignored; only name and code are compared.
  SetPluginErrorObserver([&](int, QString const& name, int code) { reports.append({name, code}); });
  {
    TVstShell shell;
    shell.InitVstPlugin(TPluginRef::Create(QStringLiteral("Closer"), 7, "1"),
                        TestVst2Module("TestVst2ThrowInClose"), 512, 0);
  }
  SetPluginErrorObserver(nullptr);
  QList<QPair<QString, int>> const expected = {{QStringLiteral("Closer"), 1017}};
  EXPECT_EQ(reports, expected);
  // The module logs the call before it throws, so a count of one shows that the close was
  // attempted once and not repeated after the error.
  EXPECT_EQ(Count(QStringLiteral("TestVst2ThrowInClose"), QStringLiteral("effClose")), 1);
}

// With VST tracing on, opening and closing write their lines; with it off they write none.
TEST_F(TVstInstanceTest, VstTracingWritesTheOpeningAndClosingLinesOnlyWhileItIsOn)
{
  QString const path = TestVst2Module("TestVst2");
  QString const failing = TestVst2Module("ThrowInOpen");
  struct Case
  {
    bool on;
    QStringList lines;
  };
  // The list covers two openings in a row. The one that throws has the error line in place of
  // "InitVstPlugin done", yet still gets a closing line, because the shell closes a plug-in that
  // was created but failed to open.
  Case const cases[] = {
      {true,
       {QStringLiteral("Creating plugin %1 (1414755890)").arg(path), QStringLiteral("Opening plugin"),
        QStringLiteral("InitVstPlugin done"), QStringLiteral("Closing plugin %1").arg(path),
        QStringLiteral("Creating plugin %1 (1414755890)").arg(failing), QStringLiteral("Opening plugin"),
        QStringLiteral("!!! Error : Can't open plugin"), QStringLiteral("Closing plugin %1").arg(failing)}},
      {false, {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.on);
    {
      // The lock is held only for the clearing. CollectLine takes the same non-recursive mutex, so
      // keeping it during the openings would block on the first traced line.
      QMutexLocker const lock(&s_linesMutex);
      s_lines.clear();
    }
    // The flag and the message handler are global, so both are saved and put back for the tests
    // that run afterwards.
    bool const diag = g_diagVst;
    g_diagVst = c.on;
    QtMessageHandler const previous = qInstallMessageHandler(CollectLine);
    {
      TVstShell shell;
      Open(shell, "TestVst2");
    }
    {
      TVstShell shell;
      EXPECT_THROW(Open(shell, "ThrowInOpen"), std::exception);
    }
    // Restored before the lock below is taken: a message written while this thread holds the mutex
    // would otherwise enter CollectLine and block.
    qInstallMessageHandler(previous);
    g_diagVst = diag;
    QMutexLocker const lock(&s_linesMutex);
    EXPECT_EQ(s_lines, c.lines);
  }
}

TEST_F(TVstInstanceTest, TheHostRecordLivesWhileTheInstanceOrALiveEditorNeedsIt)
{
  // Plays the part of an effect's resvd1 field, where the record's address is kept. 0 means there
  // is no record; attaching an editor creates one.
  intptr_t resvd1 = 0;
  auto editor = std::make_unique<QObject>();
  TVstHostData::AttachEditor(&resvd1, editor.get());
  ASSERT_NE(resvd1, 0);
  auto* const record = reinterpret_cast<TVstHostData*>(resvd1);
  EXPECT_EQ(record->timeInfo.sampleRate, 44100.0);
  EXPECT_EQ(TVstHostData::Editor(record), editor.get());
  editor.reset();
  // The record does not own the editor and notices its destruction, so it answers null and not a
  // dangling pointer.
  EXPECT_EQ(TVstHostData::Editor(record), nullptr);
  // A gone editor no longer keeps the record.
  TVstHostData::DetachEditor(&resvd1, nullptr);
  EXPECT_EQ(resvd1, 0);

  TVstShell shell;
  Open(shell, "TestVst2");
  AEffect* const effect = shell.GetEffect();
  QObject other;
  TVstHostData::AttachEditor(&effect->resvd1, &other);
  TVstHostData::DetachEditor(&effect->resvd1, &other);
  // The instance still holds it: the callback keeps answering from it.
  ASSERT_NE(effect->resvd1, 0);
  EXPECT_EQ(CB_AudioMasterVstElement(effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 512);
  EXPECT_EQ(TVstHostData::Owner(nullptr), nullptr);
  // The record may be absent, as it is during creation, so these lookups accept null and answer
  // null.
  EXPECT_EQ(TVstHostData::TimeInfo(nullptr), nullptr);
}
} // namespace

namespace
{
TPluginRef Vst3GainRef(char const* name = "TestGain")
{
  // The registry form of the built-in Gain's processor class.
  char text[40] = {};
  // The registry form is 36 characters of digits and dashes inside two braces, so with its
  // terminating zero it needs 39 of the 40 bytes.
  Tolvarine::FUID(0x31404007, 0x0A514E61, 0x8B32F277, 0x48E7944A).toRegistryString(text);
  return TPluginRef::Create(QString::fromLatin1(name), 5, QByteArray(text));
}
} // namespace

// A VST3 module's instance holds the object of the reference's class with its factory's vendor and
// is shared and closed by its shells like a VST2 one; a class the factory does not have, or a module
// without a factory, is a failed creation that leaves the shell as it was.
TEST_F(TVstInstanceTest, AVst3InstanceHoldsItsObjectAndAClassWithoutComponentFails)
{
  {
    TVstShell shell;
    shell.InitVstPlugin(Vst3GainRef(), TestVst3Module("TestGain"), 512, 0);
    ASSERT_TRUE(shell.HasInstance());
    TVstInstance* const instance = shell.instance;
    // An instance holds either a VST2 effect or a VST3 object. Code that uses GetEffect()
    // therefore has to expect null although HasInstance() is true.
    ASSERT_NE(instance->vst3, nullptr);
    EXPECT_EQ(instance->effect, nullptr);
    EXPECT_EQ(shell.GetEffect(), nullptr);
    EXPECT_TRUE(instance->vst3->HasComponent());
    EXPECT_EQ(instance->vendor, QStringLiteral("Tolvarine"));
    EXPECT_TRUE(shell.UsesStateChunks());
    EXPECT_TRUE(shell.HasOwnEditor());
    EXPECT_EQ(shell.CurrentProgramName(), QString());
    // The failures are tried on this copy while the first shell holds the instance too. If a
    // failed creation let go of the old instance, the count would fall from 2 to 1.
    TVstShell copy(shell);
    EXPECT_EQ(instance->useCount.load(), 2);
    struct Case
    {
      TPluginRef ref;
      QString path;
    };
    // In order: a module that lacks the class, a module that offers no factory, and a module file
    // that does not exist.
    Case const failures[] = {
        {TPluginRef::Create(QStringLiteral("TestGain"), 5, "{00000000-0000-0000-0000-000000000000}"),
         TestVst3Module("TestGain")},
        {Vst3GainRef("NullFactory"), TestVst3Module("NullFactory")},
        {Vst3GainRef("Missing"), TestVst3Module("NoSuchModule")},
    };
    for (Case const& c : failures)
    {
      SCOPED_TRACE(c.path.toStdString());
      EXPECT_THROW(copy.InitVstPlugin(c.ref, c.path, 512, 0), std::runtime_error);
      EXPECT_EQ(copy.instance, instance);
      EXPECT_EQ(instance->useCount.load(), 2);
    }
  }
}

// The variant's component is terminated once, when the last shell lets the instance go.
TEST_F(TVstInstanceTest, TheLastShellOfAVst3InstanceTerminatesItsObject)
{
  char text[40] = {};
  Tolvarine::FUID(0x54455354, 0x4741494E, 0x56415249, 12).toRegistryString(text);
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("TestGainLatency"), 5, QByteArray(text));
  auto shell = std::make_unique<TVstShell>();
  shell->InitVstPlugin(ref, TestVst3Module("TestGainLatency"), 512, 0);
  // Copying shares the object and does not set up a second one, so component.initialize is logged
  // once for both shells. The first reset takes the uses from 2 to 1 and must not terminate; the
  // second takes them to 0 and must.
  auto copy = std::make_unique<TVstShell>(*shell);
  shell.reset();
  EXPECT_EQ(Count(QStringLiteral("TestGainLatency"), QStringLiteral("component.terminate")), 0);
  copy.reset();
  EXPECT_EQ(Count(QStringLiteral("TestGainLatency"), QStringLiteral("component.initialize")), 1);
  EXPECT_EQ(Count(QStringLiteral("TestGainLatency"), QStringLiteral("component.terminate")), 1);
}
