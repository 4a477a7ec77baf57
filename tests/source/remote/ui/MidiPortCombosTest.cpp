// The port combo boxes of the devices dialog, filled from the ports of a JACK server of the test's
// own with the controller stand-in on it, and from no service at all.
#include "source/remote/ui/MidiPortCombos.h"

#include "source/documents/base/AppLogCategories.h"
#include "source/remote/MidiPorts.h"
#include "tests/support/JackMidiPeer.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>

namespace
{
QStringList ItemTexts(QComboBox const& combo)
{
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i)
    texts << combo.itemText(i) + "=" + combo.itemData(i).toString();
  return texts;
}

QStringList s_logLines;
QtMessageHandler s_previousHandler = nullptr;

void CollectLog(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
  s_logLines << message;
  if (s_previousHandler)
    s_previousHandler(type, context, message);
}

TEST(MidiPortCombos, WithoutAServiceOnlyUnusedIsListed)
{
  s_logLines.clear();
  s_previousHandler = qInstallMessageHandler(&CollectLog);
  // A server name no server runs under.
  qputenv("JACK_DEFAULT_SERVER",
          QByteArray("varnelo-no-server-") + QByteArray::number(QCoreApplication::applicationPid()));
  ChooseMidiService(EMidiService::Jack);
  // The note of a machine without MIDI is at info level.
  auto& midiLog = const_cast<QLoggingCategory&>(LogMidi());
  bool const infoWasOn = midiLog.isInfoEnabled();
  midiLog.setEnabled(QtInfoMsg, true);
  int const probesBefore = GetMidiProbeCount();
  QComboBox combo;
  combo.addItem(QStringLiteral("old"));
  bool changed = false;
  FillMidiInPortCombo(&combo, QStringLiteral("Gone:out"), &changed, true);
  EXPECT_EQ(ItemTexts(combo), QStringList{QStringLiteral("Unused=")});
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_FALSE(changed);
  FillMidiOutPortCombo(&combo, QString(), &changed, false);
  EXPECT_EQ(combo.count(), 0);
  EXPECT_FALSE(EnsureMidiClient());
  // Filling the dialog's combos asks the service once; the failure is kept after that.
  EXPECT_EQ(GetMidiProbeCount() - probesBefore, 1);
  qInstallMessageHandler(s_previousHandler);
  midiLog.setEnabled(QtInfoMsg, infoWasOn);
  // Every attempt failed, and the log says so once.
  EXPECT_EQ(s_logLines.filter(QStringLiteral("No MIDI ports")).size(), 1)
      << s_logLines.join('\n').toStdString();
  ChooseMidiService(EMidiService::None);
  qunsetenv("JACK_DEFAULT_SERVER");
}

TEST(MidiPortCombos, PeerPortsAreItemsAndTheWantedOneIsSelectedSilently)
{
  if (kThreadSanitizerBuild)
  {
    std::puts("skipped: libjack is not built for ThreadSanitizer");
    GTEST_SKIP() << "skipped: libjack is not built for ThreadSanitizer";
  }
  if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).isEmpty())
  {
    std::puts("skipped: jackd2 missing");
    GTEST_SKIP() << "skipped: jackd2 missing";
  }
  TJackServer jack;
  QString const failure = jack.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  ChooseMidiService(EMidiService::Jack);
  {
    TMidiPeer peer;
    ASSERT_TRUE(peer.Start(false));
    QString const source = QString::fromLatin1(kMidiPeerSource);
    QString const destination = QString::fromLatin1(kMidiPeerDestination);

    QComboBox input;
    QSignalSpy const inputSignals(&input, qOverload<int>(&QComboBox::currentIndexChanged));
    bool changed = false;
    FillMidiInPortCombo(&input, source, &changed, true);
    ASSERT_GE(input.count(), 2);
    EXPECT_EQ(input.itemText(input.count() - 1), QStringLiteral("Unused"));
    EXPECT_TRUE(input.itemData(input.count() - 1).toString().isEmpty());
    EXPECT_EQ(input.currentData().toString(), source);
    EXPECT_EQ(input.currentText(), source);
    EXPECT_FALSE(changed);
    FillMidiInPortCombo(&input, QString(), &changed, true);
    // Empty data is the "Unused" item, made current without a signal.
    EXPECT_EQ(input.currentIndex(), input.count() - 1);
    for (QList<QVariant> const& arguments : inputSignals)
      EXPECT_NE(arguments.value(0).toInt(), input.count() - 1);

    QComboBox output;
    FillMidiOutPortCombo(&output, destination, &changed, false);
    EXPECT_EQ(output.currentData().toString(), destination);
    EXPECT_FALSE(ItemTexts(output).join(' ').contains(QStringLiteral("Unused")));
    FillMidiOutPortCombo(&output, QStringLiteral("not there"), &changed, false);
    EXPECT_EQ(output.currentIndex(), 0);
    EXPECT_FALSE(changed);
  }
  ChooseMidiService(EMidiService::None);
}
} // namespace
