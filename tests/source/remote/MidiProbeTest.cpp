// The MIDI service probe: one probe a start and one for each time the user asks for the ports, the
// start-up probe on a thread of its own, RtMidi and JACK mapped only by the first probe, and nothing
// of the MIDI libraries on the standard error.
// Run in a child process of the test program, so that its standard error can be read whole.
#include "source/remote/MidiPorts.h"

#include "support/TestChild.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace
{
char const* const kChildVariable = "VARNELO_MIDI_PROBE_CHILD";

// Whether a shared object whose file name holds the text is mapped into this process.
bool IsMapped(char const* library)
{
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}
} // namespace

// Runs only inside the child process (disabled in a plain run).
TEST(MidiProbe, DISABLED_Child)
{
  if (!std::getenv(kChildVariable))
    GTEST_SKIP() << "runs in the child process of MidiProbe.OnePerStartAndRequestAndNothingOnStandardError";
  // A process that has asked for no MIDI service has not paid for mapping the libraries.
  EXPECT_FALSE(IsMapped("librtmidi"));
  EXPECT_FALSE(IsMapped("libjack"));
  ChooseMidiService(EMidiService::Jack);
  int const before = GetMidiProbeCount();

  // The start-up probe answers on the main thread, and what waits for it runs then.
  StartMidiProbeInBackground();
  bool answered = false;
  WhenMidiProbed([&answered] { answered = true; });
  EXPECT_FALSE(answered);
  QDeadlineTimer const limit(60000);
  while (!answered && !limit.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(answered);
  EXPECT_EQ(GetMidiProbeCount() - before, 1);
  EXPECT_TRUE(IsMapped("librtmidi"));
  EXPECT_TRUE(IsMapped("libjack"));

  // The failure is remembered: listing and opening ask nobody.
  QStringList names;
  QStringList identifiers;
  for (int i = 0; i < 10; ++i)
  {
    EXPECT_FALSE(EnsureMidiClient());
    ListMidiInputPorts(names, identifiers);
    ListMidiOutputPorts(names, identifiers);
  }
  EXPECT_TRUE(names.isEmpty());
  EXPECT_EQ(GetMidiProbeCount() - before, 1);
  // Until the user asks for the port list again.
  RescanMidiPorts();
  ListMidiInputPorts(names, identifiers);
  ListMidiOutputPorts(names, identifiers);
  EXPECT_EQ(GetMidiProbeCount() - before, 2);
  // Without a start-up probe out, what waits runs at once.
  bool atOnce = false;
  WhenMidiProbed([&atOnce] { atOnce = true; });
  EXPECT_TRUE(atOnce);
  EndMidi();
  ChooseMidiService(EMidiService::None);
}

TEST(MidiProbe, OnePerStartAndRequestAndNothingOnStandardError)
{
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  TTestChild run;
  run.filter = QStringLiteral("MidiProbe.DISABLED_Child");
  run.moreArguments = QStringList{QStringLiteral("--gtest_brief=1")};
  run.separateErrors = true;
  run.environment.insert(kChildVariable, "1");
  // A server name no server runs under; the note that none answers is on "Log.Midi" only.
  run.environment.insert("JACK_DEFAULT_SERVER",
                         QStringLiteral("varnelo-no-server-%1").arg(QCoreApplication::applicationPid()));
  run.environment.insert("XDG_RUNTIME_DIR", runtime.path());
  run.environment.remove("QT_LOGGING_RULES");
  TTestChildRun const result = RunTestChild(run);
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
  for (char const* text : {"Midi", "MIDI", "JACK", "jack", "RtMidi"})
    EXPECT_FALSE(result.errors.contains(text)) << result.errors.constData();
}
