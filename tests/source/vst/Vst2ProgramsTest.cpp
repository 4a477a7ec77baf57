// VST2 programs and banks with the test modules: what is written is judged by python3's struct and
// zlib (vst_records.py), read back into the plug-in, and damaged files are refused whole, with one
// warning and no call reaching the plug-in. Then the program-name lists and the time a large bank
// takes.
#include "source/vst/Vst2Programs.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "source/PlugIns/TPlugInDLL.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/TVstInstance.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Tolvarine::Vst2;

namespace
{
// Guards s_lines: Qt calls the message handler on whichever thread logs, so both the appending and
// the reading take this lock.
QMutex s_linesMutex;
QStringList s_lines;

// Has the signature of a Qt message handler. While it is installed, messages land in s_lines
// instead of the default output, and their type and source position are dropped.
void CollectLine(QtMsgType, QMessageLogContext const&, QString const& text)
{
  QMutexLocker const lock(&s_linesMutex);
  s_lines.append(text);
}

// Takes the place of the fixture's framework for the length of a test and keeps each warning text.
// Comparing the whole list then checks the wording and the number of warnings at once.
class TWarningFramework : public TTempRootFramework
{
public:
  void PostWarning(QString const& text) override { warnings << text; }
  QStringList warnings;
};

QString const kInvalid = QStringLiteral("Invalid file! It is of the wrong type or it is damaged.");

// Finds the python script beside this source file by way of __FILE__, so the tests need no
// configured path. A relative __FILE__ is resolved from the parent of the folder that holds the
// test program, not from the working directory.
QString RecordsScript()
{
  QString const source = QString::fromUtf8(__FILE__);
  QFileInfo file(source);
  // The build names sources relative to the build folder, two levels below the tree.
  if (file.isRelative())
    file = QFileInfo(QDir(QCoreApplication::applicationDirPath() + "/..").filePath(source));
  return file.absoluteDir().filePath(QStringLiteral("vst_records.py"));
}

// python3's reading of the file; fails the test when its checks fail.
QJsonObject Judge(QString const& path)
{
  // The script runs as a separate process, so the layout is checked by code that shares nothing
  // with the C++ writer and reader.
  QProcess py;
  py.start(QStringLiteral("python3"), {RecordsScript(), path});
  // Gives python a minute at most. The checks here are EXPECTs because a fatal assertion cannot be
  // used in a function that returns a value; after a failure the caller may get an empty object.
  EXPECT_TRUE(py.waitForFinished(60000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

// Overwrites four bytes in place, high byte first as the records store their numbers. It never
// grows the array, so at + 4 must not exceed its size.
void PutInt(QByteArray& bytes, int at, int32_t value)
{
  qToBigEndian<qint32>(value, reinterpret_cast<uchar*>(bytes.data() + at));
}

class TVst2ProgramsTest : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    // The base fixture goes first because the next line copies the root that its framework holds.
    TTestModulesFixture::SetUp();
    m_warn.root = m_framework.root;
    m_scopedWarn = std::make_unique<TScopedPluginFramework>(&m_warn);
    // The module list lives from the global objects' load on; a second load keeps it.
    TAutoSetting::Load("PluginDllList");
  }
  void TearDown() override
  {
    // Tracing and the message handler are process-wide. They are reset here rather than in the
    // tests, so that a test that leaves early through an ASSERT does not pass them on to the next
    // one.
    g_diagVst = false;
    qInstallMessageHandler(nullptr);
    // Undoes the framework swap before the base fixture takes down its own framework, the reverse
    // of the order in SetUp.
    m_scopedWarn.reset();
    TTestModulesFixture::TearDown();
  }

  void Open(TVstShell& shell, char const* name, QByteArray const& id)
  {
    shell.InitVstPlugin(TPluginRef::Create(QString::fromLatin1(name), 7, id), TestVst2Module(name), 512, 0);
    ASSERT_TRUE(shell.GetEffect());
  }
  QString Path(QString const& name) const { return m_dir.filePath(name); }

  // Writes what the plug-in holds at this moment. The file closes when the function returns, so
  // the bytes are on disk before Judge or Read opens the same path.
  void Write(QString const& path, TVstShell& shell, bool bank)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bank ? MakeVstBankRecord(shell.GetEffect(), &shell.instance->mutex)
                    : MakeVstProgramRecord(shell.GetEffect(), &shell.instance->mutex));
  }
  // Runs the reader for the chosen kind of file and hands back its verdict. The program number is
  // an index into the name list and counts only for program records; a bank ignores it.
  bool Read(QString const& path, TVstShell& shell, bool bank, TVstProgramNameList* names = nullptr,
            int program = 0)
  {
    TFile file(TFileName(path), TFile::kReadOnly);
    AEffect* const effect = shell.GetEffect();
    return bank ? ReadVstBank(file, effect, names, &shell.instance->mutex)
                : ReadVstProgram(file, effect, names, program, false, &shell.instance->mutex);
  }
  static std::vector<float> Values(AEffect* effect)
  {
    std::vector<float> values;
    for (int i = 0; i < effect->numParams; ++i)
      values.push_back(effect->getParameter(effect, i));
    return values;
  }
  // Gives neighbouring parameters different values, so a shifted or swapped one shows: with base
  // 0.25, parameter 3 gets 0.28.
  static void SetValues(AEffect* effect, float base)
  {
    for (int i = 0; i < effect->numParams; ++i)
      effect->setParameter(effect, i, base + 0.01f * float(i));
  }
  // The values of every program, the current one left as it was.
  static std::vector<std::vector<float>> ProgramValues(AEffect* effect)
  {
    // Reading every program means switching to it, and those switches are calls of the plug-in
    // too. Tests that compare the call log therefore take their starting count after calling this.
    int const current = int(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f));
    std::vector<std::vector<float>> all;
    for (int p = 0; p < effect->numPrograms; ++p)
    {
      effect->dispatcher(effect, effSetProgram, 0, p, nullptr, 0.0f);
      all.push_back(Values(effect));
    }
    effect->dispatcher(effect, effSetProgram, 0, current, nullptr, 0.0f);
    return all;
  }
  // Programs lie 0.1 apart and parameters 0.01, so with ten parameters no two values meet: base
  // 0.25, program 2, parameter 3 gives 0.48. It ends on program 0, which is what a following
  // rename or program write acts on.
  static void SetProgramValues(AEffect* effect, float base)
  {
    for (int p = 0; p < effect->numPrograms; ++p)
    {
      effect->dispatcher(effect, effSetProgram, 0, p, nullptr, 0.0f);
      SetValues(effect, base + float(p) * 0.1f);
    }
    effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0.0f);
  }
  // Returns the lines for chunks received, followed by those for chunks sent, whatever their order
  // in time. The arrow in the first filter picks the line that reports the result of effGetChunk.
  QStringList ChunkTraces() const
  {
    QMutexLocker const lock(&s_linesMutex);
    return s_lines.filter(QStringLiteral("effGetChunk ->")) + s_lines.filter(QStringLiteral("effSetChunk"));
  }
  void StartTracing()
  {
    {
      // The inner block releases the lock before the handler goes in, since CollectLine takes the
      // same non-recursive mutex. Clearing first means a second call in one test starts from an
      // empty trace.
      QMutexLocker const lock(&s_linesMutex);
      s_lines.clear();
    }
    g_diagVst = true;
    qInstallMessageHandler(&CollectLine);
  }

  // Declared before m_scopedWarn, which is given its address, so it is also destroyed after it.
  TWarningFramework m_warn;
  std::unique_ptr<TScopedPluginFramework> m_scopedWarn;
};

// A record written, judged by python, the plug-in changed, the record read back: the values (or the
// chunk) come back; a chunk's trace lines carry zlib's CRC-32 of the bytes python found.
TEST_F(TVst2ProgramsTest, WrittenRecordsHaveThePublishedLayoutAndReadBackIntoThePlugin)
{
  // One row for each pairing of program or bank with plain parameter values or an opaque chunk;
  // kind is the four-letter code python must find in the file.
  struct Case
  {
    char const* module;
    char const* id;
    bool bank;
    char const* kind;
  };
  Case const cases[] = {{"TestVst2", "1414755890", false, "FxCk"},
                        {"TestVst2Bank", "1414755901", true, "FxBk"},
                        {"TestVst2Chunks", "1414755891", false, "FPCh"},
                        {"TestVst2Chunks", "1414755891", true, "FBCh"}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::string(c.module) + (c.bank ? " bank" : " program"));
    TVstShell shell;
    Open(shell, c.module, c.id);
    AEffect* const effect = shell.GetEffect();
    SetProgramValues(effect, 0.25f);
    SetVst2ProgramName(effect, QStringLiteral("Warm"));
    // The expected values are read back from the plug-in rather than computed again, so the exact
    // comparisons below rest on the floats it really holds.
    std::vector<std::vector<float>> const saved = ProgramValues(effect);
    QString const path = Path(QStringLiteral("%1.%2").arg(QLatin1String(c.module), c.bank ? "fxb" : "fxp"));
    StartTracing();
    Write(path, shell, c.bank);
    QJsonObject const judged = Judge(path);
    EXPECT_EQ(judged.value("kind").toString(), QLatin1String(c.kind));
    EXPECT_EQ(judged.value("id").toInt(), effect->uniqueID);
    EXPECT_EQ(judged.value("version").toInt(), effect->version);
    // A program record is wrapped in an array of one, so the same loop can check it and the
    // programs of a bank.
    QJsonArray const programs = c.bank ? judged.value("programs").toArray() : QJsonArray{judged};
    if (QLatin1String(c.kind) == QLatin1String("FxBk"))
    {
      ASSERT_EQ(programs.size(), effect->numPrograms);
    }
    if (QLatin1String(c.kind) == QLatin1String("FxCk") || QLatin1String(c.kind) == QLatin1String("FxBk"))
    {
      // A plug-in stored by its parameter values must not be asked for a chunk at all.
      EXPECT_TRUE(ChunkTraces().isEmpty());
      for (int p = 0; p < programs.size(); ++p)
      {
        QJsonArray const values = programs[p].toObject().value("values").toArray();
        ASSERT_EQ(values.size(), effect->numParams);
        // JSON carries doubles, and the cast back to float allows an exact comparison. A program
        // record holds just the current program, hence index 0 when the file is no bank.
        for (int i = 0; i < values.size(); ++i)
          EXPECT_EQ(float(values[i].toDouble()), saved[size_t(c.bank ? p : 0)][size_t(i)]) << p << " " << i;
      }
      EXPECT_EQ(programs[0].toObject().value("name").toString(), QStringLiteral("Warm"));
    }
    else
    {
      QStringList const traces = ChunkTraces();
      ASSERT_EQ(traces.size(), 1) << traces.join('\n').toStdString();
      // The checksum goes through a double because it can exceed the range of int, where toInt
      // would give 0; a double holds every 32-bit value exactly. The format pads it to eight
      // digits, so 1A2B reads 00001A2B.
      QString const expected =
          QString::asprintf("plugin effGetChunk -> %d bytes received (checksum: %08X)",
                            judged.value("chunkSize").toInt(), uint(judged.value("crc").toDouble()));
      EXPECT_TRUE(traces[0].endsWith(expected)) << traces[0].toStdString() << " / " << expected.toStdString();
    }

    // Moves every value and the name away from what was saved; otherwise a reader that did nothing
    // would pass.
    SetProgramValues(effect, 0.75f);
    SetVst2ProgramName(effect, QStringLiteral("Other"));
    int const callsBefore = CallsOf(QString::fromLatin1(c.module)).size();
    StartTracing();
    EXPECT_TRUE(Read(path, shell, c.bank));
    EXPECT_TRUE(m_warn.warnings.isEmpty());
    if (QLatin1String(c.kind) == QLatin1String("FPCh") || QLatin1String(c.kind) == QLatin1String("FBCh"))
    {
      // The chunk holds the current values only.
      EXPECT_EQ(Values(effect), saved[0]);
      // Looks only at the calls the read caused. The digit logged after setChunk is the opcode's
      // index: 0 for a whole bank, 1 for a single program.
      QStringList const calls = CallsOf(QString::fromLatin1(c.module)).mid(callsBefore);
      EXPECT_TRUE(calls.contains(c.bank ? "setChunk0" : "setChunk1")) << calls.join(' ').toStdString();
      QStringList const traces = ChunkTraces();
      ASSERT_EQ(traces.size(), 1);
      EXPECT_TRUE(traces[0].endsWith(
          QString::asprintf("will call plugin effSetChunk with size: %d (checksum: %08X)",
                            judged.value("chunkSize").toInt(), uint(judged.value("crc").toDouble()))))
          << traces[0].toStdString();
    }
    else if (c.bank)
      EXPECT_EQ(ProgramValues(effect), saved);
    else
      EXPECT_EQ(Values(effect), saved[0]);
    // Left out for a bank stored as a chunk, for which no program name is checked; the other three
    // kinds store the name in a program record's header.
    if (!c.bank || QLatin1String(c.kind) == QLatin1String("FxBk"))
    {
      EXPECT_EQ(GetVst2ProgramName(effect, 0), QStringLiteral("Warm"));
    }
  }
}

// Every damaged or foreign file is refused whole: one warning, not one call of the plug-in's
// dispatcher, and every program as it was.
TEST_F(TVst2ProgramsTest, ARefusedFileChangesNothingAndWarnsOnce)
{
  struct Case
  {
    char const* what;
    char const* module;
    char const* id;
    bool bank;
    // Edits the bytes of a well-formed record just written by the same plug-in, so the damage is
    // all that differs from a file that would be accepted.
    std::function<void(QByteArray&)> damage;
  };
  // Offsets used below: kind at 8, plug-in id at 16, plug-in version at 20, parameter or program
  // count at 24. The chunk size stands at 56 in a program and at 156 in a bank. The bank chunk
  // case claims one byte too many: a 200-byte file has 40 bytes after offset 160 and would claim
  // 41.
  Case const cases[] = {
      {"wrong magic", "TestVst2", "1414755890", false, [](QByteArray& b) { b[0] = 'X'; }},
      {"wrong kind", "TestVst2", "1414755890", false, [](QByteArray& b) { b[8] = 'X'; }},
      {"other plug-in id", "TestVst2", "1414755890", false, [](QByteArray& b) { PutInt(b, 16, 1234); }},
      {"short file", "TestVst2", "1414755890", false, [](QByteArray& b) { b.chop(3); }},
      {"parameter count n + 1", "TestVst2", "1414755890", false,
       [](QByteArray& b)
       {
         // The plug-in has ten parameters. Room for an eleventh value is appended as well, so the
         // file cannot be refused merely for ending too soon.
         PutInt(b, 24, 11);
         b.append(QByteArray(4, '\0'));
       }},
      {"chunk size past the end", "TestVst2Chunks", "1414755891", false,
       [](QByteArray& b) { PutInt(b, 56, 0x7ffffff0); }},
      {"bank chunk size past the end", "TestVst2Chunks", "1414755891", true,
       [](QByteArray& b) { PutInt(b, 156, b.size() - 160 + 1); }},
      {"bank of another plug-in version", "TestVst2Bank", "1414755901", true,
       [](QByteArray& b) { PutInt(b, 20, 7); }},
      {"more programs than the plug-in has", "TestVst2Bank", "1414755901", true,
       [](QByteArray& b) { PutInt(b, 24, 9); }},
      // Program records of 56 + 40 bytes from offset 156: the fifth one's magic.
      {"bank damaged in program 5", "TestVst2Bank", "1414755901", true,
       [](QByteArray& b) { b[156 + 4 * 96] = 'X'; }},
      {"bank whose program 5 has n + 1 values", "TestVst2Bank", "1414755901", true,
       [](QByteArray& b) { PutInt(b, 156 + 4 * 96 + 24, 11); }},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_warn.warnings.clear();
    TVstShell shell;
    Open(shell, c.module, c.id);
    AEffect* const effect = shell.GetEffect();
    SetProgramValues(effect, 0.25f);
    QString const path = Path(QStringLiteral("damaged.%1").arg(c.bank ? "fxb" : "fxp"));
    Write(path, shell, c.bank);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    c.damage(bytes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    // The file holds values from base 0.25 and the plug-in now gets base 0.5, so even a partly
    // applied file would show. This matters most for the banks damaged in program 5, whose first
    // four programs are intact.
    SetProgramValues(effect, 0.5f);
    // Makes program 1 current, so a refusal that fell back to program 0 would show in the name
    // compared at the end.
    effect->dispatcher(effect, effSetProgram, 0, 1, nullptr, 0.0f);
    std::vector<std::vector<float>> const before = ProgramValues(effect);
    QString const nameBefore = GetVst2ProgramName(effect, -1);
    // Taken after ProgramValues and the name query, which call the plug-in themselves.
    int const callsBefore = CallsOf(QString::fromLatin1(c.module)).size();
    EXPECT_FALSE(Read(path, shell, c.bank));
    // Has to come before the checks below, because reading the programs and the name adds calls to
    // the log.
    EXPECT_EQ(CallsOf(QString::fromLatin1(c.module)).mid(callsBefore), QStringList());
    EXPECT_EQ(m_warn.warnings, QStringList{kInvalid});
    EXPECT_EQ(ProgramValues(effect), before);
    EXPECT_EQ(GetVst2ProgramName(effect, -1), nameBefore);
  }
}

TEST_F(TVst2ProgramsTest, RecordEdgeCases)
{
  TVstShell shell;
  Open(shell, "TestVst2Bank", "1414755901");
  AEffect* const effect = shell.GetEffect();
  QMutex* const mutex = &shell.instance->mutex;
  QString const path = Path(QStringLiteral("edge.fxp"));
  TVstProgramNameList names(TFileName(TestVst2Module("TestVst2Bank")), effect);
  // Three names for a plug-in of eight programs: the short list lets the cases below try an index
  // past its end and a bank longer than the list.
  names.names = QStringList{"a", "b", "c"};

  // A name of 28 bytes fills the field without a zero and reads back whole into the name list.
  Write(path, shell, false);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The name field starts at offset 28 and is 28 bytes long. ReadWrite mode keeps the rest of
    // the record as it is.
    file.seek(28);
    file.write("ABCDEFGHIJKLMNOPQRSTUVWXYZ12");
  }
  EXPECT_EQ(Judge(path).value("nameBytes").toInt(), 28);
  EXPECT_TRUE(Read(path, shell, false, &names, 2));
  EXPECT_EQ(names.names, (QStringList{"a", "b", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12"}));
  EXPECT_EQ(GetVst2ProgramName(effect, -1), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"))
      << "24 bytes reach it";

  // A program number outside the list stores nothing.
  EXPECT_TRUE(Read(path, shell, false, &names, 3));
  // Index 3 is one past the last of three names. The read still succeeds, and the list must not
  // grow to make room.
  EXPECT_EQ(names.names.size(), 3);

  // The skip flag reads past the record and applies nothing.
  SetValues(effect, 0.9f);
  std::vector<float> const kept = Values(effect);
  {
    TFile file(TFileName(path), TFile::kReadOnly);
    EXPECT_TRUE(ReadVstProgram(file, effect, &names, 0, true, mutex));
    // A skipped record must leave the position just past its end, where a record following it
    // would begin.
    EXPECT_EQ(file.GetPosition(), file.GetSize());
  }
  EXPECT_EQ(Values(effect), kept);
  EXPECT_EQ(names.names[0], QStringLiteral("a"));

  // After an "FxBk" bank the program that was current is current again; a list shorter than the
  // bank takes only its own names.
  QString const bankPath = Path(QStringLiteral("edge.fxb"));
  Write(bankPath, shell, true);
  // Program 5 is neither the first nor the last of the eight, so a reader that stops on either one
  // after applying the bank is caught.
  effect->dispatcher(effect, effSetProgram, 0, 5, nullptr, 0.0f);
  EXPECT_TRUE(Read(bankPath, shell, true, &names));
  EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f), 5);
  // Program 0 carries the 24 bytes that reached the plug-in from the long name; the other two
  // names replace b and the 28-byte entry.
  EXPECT_EQ(names.names, (QStringList{"ABCDEFGHIJKLMNOPQRSTUVWX", "Bright", "Dark"}));

  // A bank of an older build of the plug-in is refused; a program record of it is accepted.
  TVstShell old;
  // Opened under the same id as the other plug-in, so the bank is not refused for belonging to a
  // different one.
  Open(old, "TestVst2BankOld", "1414755901");
  SetValues(old.GetEffect(), 0.3f);
  Write(Path(QStringLiteral("old.fxb")), old, true);
  Write(Path(QStringLiteral("old.fxp")), old, false);
  m_warn.warnings.clear();
  EXPECT_FALSE(Read(Path(QStringLiteral("old.fxb")), shell, true));
  EXPECT_EQ(m_warn.warnings, QStringList{kInvalid});
  EXPECT_TRUE(Read(Path(QStringLiteral("old.fxp")), shell, false));
  EXPECT_EQ(Values(effect), Values(old.GetEffect()));
}

TEST_F(TVst2ProgramsTest, AChunkOfSizeZeroAppliesOnlyTheName)
{
  TVstShell shell;
  Open(shell, "TestVst2Chunks", "1414755891");
  AEffect* const effect = shell.GetEffect();
  QString const path = Path(QStringLiteral("zero.fxp"));
  SetVst2ProgramName(effect, QStringLiteral("Named"));
  Write(path, shell, false);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Keeps the 56-byte header and the four bytes of the chunk size, which the next line sets to
    // 0, so the record ends exactly where an empty chunk does.
    QByteArray bytes = file.readAll().left(60);
    PutInt(bytes, 56, 0);
    file.resize(0);
    file.seek(0);
    file.write(bytes);
  }
  SetVst2ProgramName(effect, QStringLiteral("Other"));
  // Set after the record was written, so these values differ from the saved ones and must survive
  // the read.
  SetValues(effect, 0.6f);
  std::vector<float> const values = Values(effect);
  int const callsBefore = CallsOf(QStringLiteral("TestVst2Chunks")).size();
  EXPECT_TRUE(Read(path, shell, false));
  EXPECT_FALSE(CallsOf(QStringLiteral("TestVst2Chunks")).mid(callsBefore).contains("setChunk1"));
  EXPECT_EQ(GetVst2ProgramName(effect, -1), QStringLiteral("Named"));
  EXPECT_EQ(Values(effect), values);
  EXPECT_TRUE(m_warn.warnings.isEmpty());
}

// The name list of an effect starts from its module's template: the names of a second instance, or
// "Program 1" ... when the plug-in cannot be opened twice; it goes when the instance closes.
TEST_F(TVst2ProgramsTest, ProgramNameListsComeFromASecondInstanceOrAreNumbered)
{
  struct Case
  {
    char const* module;
    char const* id;
    QStringList names;
  };
  Case const cases[] = {
      {"TestVst2", "1414755890", {"Init", "Bright", "Dark"}},
      {"TestVst2BankOnce",
       "1414755902",
       {"Program 1", "Program 2", "Program 3", "Program 4", "Program 5", "Program 6", "Program 7",
        "Program 8"}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.module);
    TFileName const module(TestVst2Module(c.module));
    AddPluginDll(module, c.id);
    // Kept outside the inner block because the last check asks for the list by this pointer after
    // the instance has closed. The test itself no longer dereferences it there.
    AEffect* effect = nullptr;
    {
      TVstShell shell;
      Open(shell, c.module, c.id);
      effect = shell.GetEffect();
      // With false the call only looks a list up, and none exists yet. With true it creates one,
      // and a repeated call must return that same list, not a new one.
      EXPECT_EQ(GetVstProgramNameList(module, effect, false), nullptr);
      TVstProgramNameList* const list = GetVstProgramNameList(module, effect, true);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->names, c.names);
      EXPECT_EQ(GetVstProgramNameList(module, effect, true), list);
      SetVst2ProgramName(effect, QStringLiteral("Renamed"));
      // Renaming the program in the plug-in does not count as an update of the list; this call
      // brings over the name of the current program, here number 0.
      UpdateCurrentProgramName(module, effect, &shell.instance->mutex);
      EXPECT_EQ(list->names[0], QStringLiteral("Renamed"));
      // A null effect asks for the module's template instead of the list of one instance.
      TVstProgramNameList* const model = GetVstProgramNameList(module, nullptr, false);
      ASSERT_NE(model, nullptr);
      EXPECT_EQ(model->names, c.names) << "the template keeps its own names";
    }
    EXPECT_EQ(GetVstProgramNameList(module, effect, false), nullptr) << "forgotten at the close";
  }
}

// A scripted plug-in of 128 programs of 200 parameters that counts the calls it is given: the work of
// reading its bank.
struct TScriptedEffect
{
  static constexpr int kPrograms = 128;
  static constexpr int kParameters = 200;
  // Everything not set in the constructor stays zero, the flags among them, so the plug-in does
  // not announce chunks and its bank is written as parameter values.
  AEffect effect{};
  int program = 0;
  int dispatches = 0;
  int parametersSet = 0;
  int parametersRead = 0;
  // All programs in one row, 200 values each: program 3, parameter 5 is at index 605.
  std::vector<float> values = std::vector<float>(kPrograms * kParameters, 0.0f);

  TScriptedEffect()
  {
    effect.magic = kEffectMagic;
    // The callbacks are plain function pointers and can capture nothing, so they find their state
    // through this pointer. A copied or moved object would still point to the first one.
    effect.object = this;
    effect.numPrograms = kPrograms;
    effect.numParams = kParameters;
    effect.uniqueID = 77;
    effect.version = 1;
    effect.dispatcher = [](AEffect* e, int32_t opcode, int32_t, intptr_t value, void* ptr, float) -> intptr_t
    {
      auto* const self = static_cast<TScriptedEffect*>(e->object);
      // Counts every opcode, including those that are not handled and answer 0.
      ++self->dispatches;
      if (opcode == effSetProgram && value >= 0 && value < kPrograms)
        self->program = int(value);
      else if (opcode == effGetProgram)
        return self->program;
      else if (opcode == effGetProgramName)
        std::snprintf(static_cast<char*>(ptr), 25, "P%d", self->program);
      return 0;
    };
    effect.setParameter = [](AEffect* e, int32_t i, float v)
    {
      // The index is not checked here; a caller has to stay within 0 to 199.
      auto* const self = static_cast<TScriptedEffect*>(e->object);
      ++self->parametersSet;
      self->values[size_t(self->program * kParameters + i)] = v;
    };
    effect.getParameter = [](AEffect* e, int32_t i)
    {
      auto* const self = static_cast<TScriptedEffect*>(e->object);
      ++self->parametersRead;
      return self->values[size_t(self->program * kParameters + i)];
    };
  }
};

TEST_F(TVst2ProgramsTest, ABankOf128ProgramsOf200ParametersIsReadAndAppliedOnceEach)
{
  TScriptedEffect plugin;
  // Steps of 0.001 that start again every 1000 values: program 6, parameter 34 is index 1234 and
  // gets 0.234.
  for (size_t i = 0; i < plugin.values.size(); ++i)
    plugin.values[i] = float(i % 1000) / 1000.0f;
  std::vector<float> const saved = plugin.values;
  QMutex mutex;
  QString const path = Path(QStringLiteral("large.fxb"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MakeVstBankRecord(&plugin.effect, &mutex));
  }
  // Each program takes 56 + 800 = 856 bytes, so the file has 156 + 128 * 856 = 109724.
  EXPECT_EQ(QFileInfo(path).size(), 156 + 128 * (56 + 4 * 200));
  std::fill(plugin.values.begin(), plugin.values.end(), 0.0f);
  TVstProgramNameList names(TFileName(QStringLiteral("/scripted.so")), &plugin.effect);
  // Writing the bank and building the name list may have called the plug-in; from here on only the
  // read is counted.
  plugin.dispatches = plugin.parametersSet = plugin.parametersRead = 0;
  {
    TFile file(TFileName(path), TFile::kReadOnly);
    EXPECT_TRUE(ReadVstBank(file, &plugin.effect, &names, &mutex));
  }
  EXPECT_EQ(plugin.values, saved);
  // Every value is set once and none read back; the plug-in is asked a few things per program.
  EXPECT_EQ(plugin.parametersSet, TScriptedEffect::kPrograms * TScriptedEffect::kParameters);
  EXPECT_EQ(plugin.parametersRead, 0);
  // At most 1024 calls for 128 programs. The limit grows with the programs and not with the 25600
  // values, and it counts calls instead of time, so a slow machine cannot fail it.
  EXPECT_LE(plugin.dispatches, 8 * TScriptedEffect::kPrograms) << plugin.dispatches;
}
} // namespace
