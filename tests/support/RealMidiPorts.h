// The real ports a MIDI test runs on, for either service: on JACK a server of the test's own, on the
// ALSA sequencer where /dev/snd/seq opens; the service chosen, the controller stand-in started on
// it, the service's client open. Main thread; the test target defines VARNELO_MIDI_PEER.
#pragma once

#include "source/remote/MidiPorts.h"
#include "tests/support/JackMidiPeer.h"

#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>

// What keeps this machine from giving the service's ports at all (a test skips on it), or empty.
inline QString MissingForRealMidiPorts(EMidiService service)
{
  if (service == EMidiService::AlsaSequencer)
    return SequencerOpens() ? QString() : QStringLiteral("skipped: no ALSA sequencer (/dev/snd/seq missing)");
  if (kThreadSanitizerBuild)
    return QStringLiteral("skipped: libjack is not built for ThreadSanitizer");
  if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).isEmpty())
    return QStringLiteral("skipped: jackd2 missing");
  return QString();
}

// Starts the server (JACK only), chooses the service, starts the peer on it and opens the client; an
// empty text on success, else what failed.
inline QString StartRealMidiPorts(EMidiService service, TJackServer& jack, TMidiPeer& peer)
{
  if (service != EMidiService::AlsaSequencer)
  {
    QString const failure = jack.Start();
    if (!failure.isEmpty())
      return failure;
  }
  ChooseMidiService(service);
  if (!peer.Start(service == EMidiService::AlsaSequencer))
    return QStringLiteral("the MIDI peer did not start");
  if (!EnsureMidiClient())
    return QStringLiteral("the MIDI client did not open");
  return QString();
}

// A test of either MIDI service on its real ports: SetUp skips where this machine has no such ports
// and fails where they do not start; a test that adds to SetUp calls it first and stops when it
// skipped or failed. The service goes back to none when the test ends, before the server goes.
class TRealMidiPortsTest : public testing::TestWithParam<EMidiService>
{
protected:
  void SetUp() override
  {
    QString const missing = MissingForRealMidiPorts(GetParam());
    if (!missing.isEmpty())
    {
      std::puts(qPrintable(missing));
      GTEST_SKIP() << missing.toStdString();
    }
    QString const failure = StartRealMidiPorts(GetParam(), jack, peer);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
  void TearDown() override { ChooseMidiService(EMidiService::None); }

  TJackServer jack;
  TMidiPeer peer;
};
