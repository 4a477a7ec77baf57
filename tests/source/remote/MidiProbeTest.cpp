// The MIDI service probe: one probe a start and one for each time the user asks for the ports, the
// start-up probe on a thread of its own, RtMidi and JACK mapped only by the first probe, and nothing
// of the MIDI libraries on the standard error.
// Run in a child process of the test program, so that its standard error can be read whole.
#include "source/remote/MidiPorts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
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
  EXPECT_TRUE(IsMidiProbeInBackground());
  bool answered = false;
  WhenMidiProbed([&answered] { answered = true; });
  EXPECT_FALSE(answered);
  QDeadlineTimer const limit(60000);
  while (IsMidiProbeInBackground() && !limit.hasExpired())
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
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kChildVariable, "1");
  // A server name no server runs under; the note that none answers is on "Log.Midi" only.
  environment.insert("JACK_DEFAULT_SERVER",
                     QStringLiteral("varnelo-no-server-%1").arg(QCoreApplication::applicationPid()));
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  environment.remove("QT_LOGGING_RULES");
  child.setProcessEnvironment(environment);
  child.start(
      QCoreApplication::applicationFilePath(),
      {"--gtest_filter=MidiProbe.DISABLED_Child", "--gtest_also_run_disabled_tests", "--gtest_brief=1"});
  ASSERT_TRUE(child.waitForFinished(120000));
  QByteArray const output = child.readAllStandardOutput();
  QByteArray const errors = child.readAllStandardError();
  EXPECT_EQ(child.exitCode(), 0) << output.constData() << errors.constData();
  EXPECT_TRUE(output.contains("PASSED")) << output.constData();
  for (char const* text : {"Midi", "MIDI", "JACK", "jack", "RtMidi"})
    EXPECT_FALSE(errors.contains(text)) << errors.constData();
}
