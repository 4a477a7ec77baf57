// A JACK server of a test's own and the MIDI controller stand-in tests/remote/midi-peer on it (or
// on the ALSA sequencer): started by the test, stopped by their pids in every case. The test target
// defines VARNELO_MIDI_PEER as the peer's path. Main thread.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

constexpr char kMidiPeerName[] = "varnelo-midi-peer";
// The identifiers of the peer's ports: what it sends comes from the source, what it gets goes to
// the destination.
constexpr char kMidiPeerSource[] = "varnelo-midi-peer:out";
constexpr char kMidiPeerDestination[] = "varnelo-midi-peer-in:in";

// The controller stand-in tests/remote/midi-peer (VARNELO_MIDI_PEER) with ports under kMidiPeerName;
// its standard output read line by line.
class TMidiPeer
{
public:
  // Its output port is "<name>:out", its input port "<name>-in:in".
  bool Start(bool alsa, QString const& name = QString::fromLatin1(kMidiPeerName))
  {
    QStringList arguments{name};
    if (alsa)
      arguments << QStringLiteral("alsa");
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // libjack's lock-free ring buffer between the peer's thread and JACK's is not instrumented, so a
    // ThreadSanitizer build of the peer reports its hand-over; the peer is test tooling, not ours to judge.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TSAN_OPTIONS"), QStringLiteral("report_bugs=0"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VARNELO_MIDI_PEER), arguments);
    return process.waitForStarted(10000) && NextLine(10000) == "ready";
  }

  ~TMidiPeer()
  {
    if (process.state() == QProcess::NotRunning)
      return;
    process.write("quit\n");
    if (!process.waitForFinished(5000))
    {
      ::kill(pid_t(process.processId()), SIGKILL);
      process.waitForFinished(5000);
    }
  }

  void Send(QByteArray const& hexBytes)
  {
    process.write("send " + hexBytes + "\n");
    EXPECT_EQ(NextLine(10000), "sent");
  }

  // Empty on time-out.
  QByteArray NextLine(int ms)
  {
    QDeadlineTimer const deadline(ms);
    while (!process.canReadLine())
      if (deadline.hasExpired() ||
          !process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
        if (!process.canReadLine())
          return QByteArray();
    return process.readLine().trimmed();
  }

  QProcess process;
};

// libjack is not built for ThreadSanitizer: its own threads end inside regions the sanitizer cannot
// follow, so the tests on real JACK ports skip themselves in that build.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizerBuild = true;
#else
inline constexpr bool kThreadSanitizerBuild = false;
#endif

// A JACK server of the test's own, under a server name no other run uses; stopped by its pid.
// libjack binds a connecting client's socket under the client's name alone (/dev/shm/jack_<client>_..),
// whatever the server, so clients of one name joining two servers at once take each other's socket:
// the test processes' JACK servers run one at a time, under a lock the kernel drops with its holder.
class TJackServer
{
public:
  ~TJackServer()
  {
    Stop();
    if (lock >= 0)
      ::close(lock);
  }

  // An empty text on success, else why not.
  QString Start()
  {
    if (lock < 0)
    {
      lock = ::open("/dev/shm/varnelo-jack-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (lock < 0)
        return QStringLiteral("cannot open the JACK tests' lock");
      QElapsedTimer waited;
      waited.start();
      while (::flock(lock, LOCK_EX | LOCK_NB) != 0)
      {
        if (waited.elapsed() > 240000)
        {
          ::close(lock);
          lock = -1;
          return QStringLiteral("another test held its JACK server for 240 s");
        }
        ::usleep(20000);
      }
    }
    name = QStringLiteral("varnelo-midi-test-%1").arg(QCoreApplication::applicationPid());
    qputenv("JACK_DEFAULT_SERVER", name.toLocal8Bit());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JACK_DEFAULT_SERVER"), name);
    server.setProcessEnvironment(environment);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    // A client that misses its cycle for longer than the timeout is thrown out of the graph and
    // gets nothing more; the default 500 ms is too short for a sanitizer build on a loaded machine.
    server.start(QStringLiteral("jackd"),
                 {QStringLiteral("--no-realtime"), QStringLiteral("--timeout"), QStringLiteral("10000"),
                  QStringLiteral("-d"), QStringLiteral("dummy")});
    if (!server.waitForStarted(10000))
      return QStringLiteral("jackd did not start");
    // jack_lsp answers once the server takes clients.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000)
    {
      QProcess lsp;
      lsp.setProcessEnvironment(environment);
      lsp.start(QStringLiteral("jack_lsp"), QStringList());
      if (lsp.waitForFinished(5000) && lsp.exitStatus() == QProcess::NormalExit && lsp.exitCode() == 0)
        return QString();
      if (server.state() == QProcess::NotRunning)
        return QStringLiteral("jackd ended at once");
      server.waitForFinished(100);
    }
    return QStringLiteral("jackd did not answer within 5 s");
  }

  void Stop()
  {
    if (server.state() == QProcess::NotRunning)
      return;
    ::kill(pid_t(server.processId()), SIGTERM);
    if (!server.waitForFinished(10000))
    {
      ::kill(pid_t(server.processId()), SIGKILL);
      server.waitForFinished(10000);
    }
    qunsetenv("JACK_DEFAULT_SERVER");
  }

  QString name;
  QProcess server;
  int lock = -1;
};

inline bool SequencerOpens()
{
  int const fd = ::open("/dev/snd/seq", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}
