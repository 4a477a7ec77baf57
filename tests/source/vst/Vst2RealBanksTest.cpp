// A bank of a Debian VST2 effect saved with its parameters changed, then loaded into the effect by a
// fresh process: every parameter reads back as saved. One effect keeps its state as a chunk
// (dragonfly-reverb-vst), one as parameter values (dpf-plugins-vst). Each step runs in a child of
// this test program with the leak check off: the effects keep memory they never free.
#include "source/vst/Vst2Programs.h"

#include "core/files/TFile.h"
#include "source/vst/TVstInstance.h"
#include "support/RealVst2Plugins.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

using namespace Tolvarine::Vst2;

namespace
{
// Run by TVst2RealBanks.ASavedBankComesBackInAFreshProcess.
class TVst2RealBanksChild : public TTestModulesFixture
{
};

// A row of the table: the package appears in the skip message alone, the module is what both child
// steps load.
struct TRealCase
{
  char const* package;
  char const* module;
  // Picks the line expected from the save step, so an effect that changed its way of keeping state
  // would fail here and not silently test the other path.
  bool chunks;
};

// Runs one step in a child; its output.
QByteArray RunStep(QString const& step, QString const& module, QString const& folder)
{
  TTestChild run;
  // GoogleTest leaves out a test whose name starts with DISABLED_, so the step runs when a parent
  // names it here and not in an ordinary run, where its variables would be unset.
  run.filter = QStringLiteral("TVst2RealBanksChild.DISABLED_Step");
  run.environment.insert(QStringLiteral("VARNELO_REAL_BANK_STEP"), step);
  run.environment.insert(QStringLiteral("VARNELO_REAL_BANK_MODULE"), module);
  run.environment.insert(QStringLiteral("VARNELO_REAL_BANK_DIR"), folder);
  run.environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
  run.timeoutMs = 300000;
  TTestChildRun const result = RunTestChild(run);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one to
  // return; a failed child's output still reaches the caller.
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
  return result.output;
}
} // namespace

TEST(TVst2RealBanks, ASavedBankComesBackInAFreshProcess)
{
  TRealCase const cases[] = {{"dragonfly-reverb-vst", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", true},
                             {"dpf-plugins-vst", "/usr/lib/vst/3BandEQ-vst.so", false}};
  for (TRealCase const& c : cases)
  {
    SCOPED_TRACE(c.module);
    // A machine without the package passes this case with a printed note.
    if (!QFileInfo::exists(QString::fromLatin1(c.module)))
    {
      std::printf("skipped: package %s missing\n", c.package);
      continue;
    }
    // The folder is the one thing the two children share: save leaves bank.fxb and values.txt in
    // it, load reads both. Each case has its own, removed at the end of the round.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray const saved = RunStep(QStringLiteral("save"), QString::fromLatin1(c.module), folder.path());
    EXPECT_TRUE(saved.contains(c.chunks ? "state as: chunks" : "state as: values")) << saved.constData();
    RunStep(QStringLiteral("load"), QString::fromLatin1(c.module), folder.path());
  }
}

TEST_F(TVst2RealBanksChild, DISABLED_Step)
{
  QString const step = QString::fromLocal8Bit(qgetenv("VARNELO_REAL_BANK_STEP"));
  QString const module = QString::fromLocal8Bit(qgetenv("VARNELO_REAL_BANK_MODULE"));
  QString const folder = QString::fromLocal8Bit(qgetenv("VARNELO_REAL_BANK_DIR"));
  TVstShell shell;
  shell.InitVstPlugin(TPluginRef::Create(QFileInfo(module).completeBaseName(), 7, QByteArray()), module, 2048,
                      0);
  AEffect* const effect = shell.GetEffect();
  ASSERT_TRUE(effect);
  QMutex* const mutex = &shell.instance->mutex;
  TFileName const bank(folder + QStringLiteral("/bank.fxb"));
  QString const valuesPath = folder + QStringLiteral("/values.txt");
  // Without parameters both loops below would be empty and the test would pass without checking
  // anything.
  ASSERT_GT(effect->numParams, 0);
  if (step == QLatin1String("save"))
  {
    std::printf("state as: %s\n", (effect->flags & kFlagsProgramChunks) ? "chunks" : "values");
    QStringList values;
    {
      QMutexLocker const lock(mutex);
      for (int i = 0; i < effect->numParams; ++i)
      {
        // Spreads the values over 0 to 1, mostly different from neighbour to neighbour: parameter
        // 0 gets 0.137, parameter 7 gets 1.096 less 1, so 0.096.
        float const wanted = float(std::fmod(0.137 * double(i + 1), 1.0));
        effect->setParameter(effect, i, wanted);
        // The value read back is stored, not the wanted one, since an effect may round what it is
        // given. Nine significant digits bring a float back exactly.
        values << QString::number(double(effect->getParameter(effect, i)), 'g', 9);
      }
    }
    {
      QFile file(bank.qString());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(MakeVstBankRecord(effect, mutex));
    }
    QFile out(valuesPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // No newline follows the last value, so the split in the load step gives one entry per
    // parameter.
    out.write(values.join(QLatin1Char('\n')).toUtf8());
    return;
  }
  QFile in(valuesPath);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QStringList const values = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  // Guards values[i] in the loop below, and notices an effect whose parameter count differs
  // between the two processes.
  ASSERT_EQ(values.size(), effect->numParams);
  {
    TFile file(bank, TFile::kReadOnly);
    ASSERT_TRUE(ReadVstBank(file, effect, nullptr, mutex));
  }
  QMutexLocker const lock(mutex);
  // The comparison is exact: a bank must lose no bits of a value.
  for (int i = 0; i < effect->numParams; ++i)
    EXPECT_EQ(effect->getParameter(effect, i), values[i].toFloat()) << "parameter " << i;
}
