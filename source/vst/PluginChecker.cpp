#include "source/vst/PluginChecker.h"

#include "platform/tolvarine/IPluginFactory.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/Vst2HostAnswers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Tolvarine;
using namespace Tolvarine::Vst2;

// The checker program's process. It is started through posix_spawn, not QProcess: QProcess forks
// with a bare clone system call, and the child runs library code (interposed by the thread
// sanitizer, the allocator's) before its exec; a lock another probe's thread held at that moment is
// never released in the child, which then never starts its program. posix_spawn's child runs only the
// C library's own steps up to the exec, which reports its failure to the caller.
class TCheckerProcess
{
public:
  // Null when the program could not be started. Standard input and output are /dev/null: what a
  // module prints is none of the program's output.
  static std::unique_ptr<TCheckerProcess> Start(QString const& program, QStringList const& arguments)
  {
    QByteArray const path = QFile::encodeName(program);
    std::vector<QByteArray> words{path};
    for (QString const& argument : arguments)
      words.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The probe thread's signal mask and this program's ignored SIGPIPE are not the checker's.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<QByteArray> variables = CheckerEnvironment();
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
      envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    int const failed = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
      return nullptr;
    return std::unique_ptr<TCheckerProcess>(new TCheckerProcess(pid));
  }
  ~TCheckerProcess();
  TCheckerProcess(TCheckerProcess const&) = delete;
  TCheckerProcess& operator=(TCheckerProcess const&) = delete;

  // Reaps the process once it has ended.
  bool HasEnded()
  {
    if (!m_ended)
    {
      int status = 0;
      pid_t const reaped = ::waitpid(m_pid, &status, WNOHANG);
      m_ended = reaped == m_pid || (reaped < 0 && errno != EINTR);
    }
    return m_ended;
  }
  // True once it has ended, within the bound. Woken by the end itself where the process has a
  // descriptor: a probe's last step is this wait, and a step of 1 ms was most of it.
  bool WaitForEnd(int milliseconds)
  {
    QDeadlineTimer const bound(milliseconds);
    while (!HasEnded())
    {
      if (bound.hasExpired())
        return false;
      if (m_pidfd < 0)
      {
        QThread::msleep(1);
        continue;
      }
      pollfd entry{m_pidfd, POLLIN, 0};
      ::poll(&entry, 1, int(std::min<qint64>(bound.remainingTime(), 1000)));
    }
    return true;
  }
  void Kill()
  {
    if (!m_ended)
      ::kill(m_pid, SIGKILL);
  }

private:
  // This program's environment, with the C library's allocator told to back its large blocks with
  // huge pages: most of a probe is a module zeroing the buffers it allocates when opened, and one
  // fault per 2 MB instead of per 4 KB halves that. What the module computes is the same.
  static std::vector<QByteArray> CheckerEnvironment()
  {
    static char const kTunables[] = "GLIBC_TUNABLES=";
    static char const kHugePages[] = "glibc.malloc.hugetlb=1";
    std::vector<QByteArray> variables;
    bool merged = false;
    for (char** variable = environ; variable && *variable; ++variable)
    {
      QByteArray text(*variable);
      if (text.startsWith(kTunables))
      {
        // The user's own tunables stay; one of the same name is the user's choice.
        if (!text.contains("glibc.malloc.hugetlb="))
          text += (text.size() > int(sizeof(kTunables) - 1) ? ":" : "") + QByteArray(kHugePages);
        merged = true;
      }
      variables.push_back(text);
    }
    if (!merged)
      variables.push_back(QByteArray(kTunables) + kHugePages);
    return variables;
  }

  // The descriptor is taken before anything could reap the process, so it names this child.
  explicit TCheckerProcess(pid_t pid) : m_pid(pid), m_pidfd(int(::syscall(SYS_pidfd_open, pid, 0))) {}

  pid_t const m_pid;
  int const m_pidfd;
  bool m_ended = false;
};

TCheckerProcess::~TCheckerProcess()
{
  if (!HasEnded())
  {
    Kill();
    WaitForEnd(5000);
  }
  if (m_pidfd >= 0)
    ::close(m_pidfd);
}

namespace
{
QString g_checkerProgram;

// Always a new file: rewriting one that still holds the last request costs the file system a flush
// of its blocks at close (ext4 about 0.18 ms against 0.02 ms for a new file), paid on every command.
bool WriteWholeFile(QString const& path, QByteArray const& bytes)
{
  QFile::remove(path);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  bool const ok = file.write(bytes) == bytes.size();
  file.close();
  return ok;
}

QByteArray CutUtf8(QByteArray bytes)
{
  if (bytes.size() <= kPluginTextLimit)
    return bytes;
  int n = kPluginTextLimit;
  while (n > 0 && (uchar(bytes[n]) & 0xC0) == 0x80)
    --n;
  bytes.truncate(n);
  return bytes;
}

QString FromFixedField(char const* field, size_t size)
{
  return BoundedPluginText(QByteArray(field, int(strnlen(field, size))));
}

char const* CategoryText(intptr_t category)
{
  switch (category)
  {
  case 1:
    return "Fx";
  case 2:
    return "Instrument";
  case 3:
    return "Analyzer";
  case 4:
    return "Mastering";
  case 5:
    return "Spatial";
  case 6:
    return "Delay";
  case 7:
    return "Surround";
  case 8:
    return "Restoration";
  case 11:
    return "Generator";
  default:
    return nullptr;
  }
}
} // namespace

bool ParsePluginCheckerAnswer(QByteArray const& body, QByteArray* answer)
{
  if (body.size() > kPluginCheckerAnswerLimit)
    return false;
  int start = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  QList<QByteArray> lines;
  while (start <= body.size())
  {
    int end = start;
    while (end < body.size() && body[end] != '\n' && body[end] != '\r')
      ++end;
    QByteArray const line = body.mid(start, end - start).trimmed();
    if (line.contains('\0'))
      return false;
    if (!line.isEmpty())
      lines.append(line);
    start = end + 1;
  }
  if (answer)
    *answer = lines.join('\n');
  return true;
}

QByteArray BoundedPluginBytes(QByteArray const& bytes)
{
  if (bytes.isNull())
    return QByteArray();
  int const nul = bytes.indexOf('\0');
  QByteArray const text = nul >= 0 ? bytes.left(nul) : bytes;
  // Decoding replaces every invalid sequence; the cut then keeps whole characters.
  return CutUtf8(QString::fromUtf8(text).toUtf8());
}

QString BoundedPluginText(QByteArray const& bytes)
{
  if (bytes.isNull())
    return QString();
  QString text = QString::fromUtf8(BoundedPluginBytes(bytes));
  if (text.isNull())
    text = QLatin1String("");
  return text;
}

int PluginCheckerAnswerToInt(QByteArray const& answer)
{
  bool ok = false;
  int const value = answer.toInt(&ok, 10);
  return ok ? value : 0;
}

bool ParseSubPluginAnswer(QByteArray const& answer, QString* name, QByteArray* id, QString* category)
{
  QList<QByteArray> const lines = answer.split('\n');
  bool const result = PluginCheckerAnswerToInt(lines.value(0)) != 0;
  if (lines.size() > 1 && name)
    *name = BoundedPluginText(lines[1]);
  if (lines.size() > 2 && id)
    *id = BoundedPluginBytes(lines[2]);
  if (lines.size() > 3 && category)
    *category = BoundedPluginText(lines[3]);
  return result;
}

QString TPluginSecureChecker::GetCheckerProgram()
{
  if (!g_checkerProgram.isEmpty())
    return g_checkerProgram;
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("varnelo-plugin-checker"));
}

void TPluginSecureChecker::SetCheckerProgram(QString const& path)
{
  g_checkerProgram = path;
}

namespace
{
// One inotify instance for the whole process, never closed: closing an instance that has watched a
// folder waits for the kernel's grace period, often 10 to 20 ms, which once per probe was more than
// the exchange itself. Watches are counted per folder and removed with their last user, which does
// not wait.
struct TSharedInotify
{
  std::mutex mutex;
  int fd = -1;
  std::map<int, int> users; // watch descriptor -> watches using it
};

TSharedInotify& SharedInotify()
{
  static TSharedInotify* const shared = []
  {
    auto* created = new TSharedInotify;
    created->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return created;
  }();
  return *shared;
}
} // namespace

TExchangeFolderWatch::TExchangeFolderWatch(QString const& folder)
{
  TSharedInotify& shared = SharedInotify();
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (shared.fd < 0)
    return;
  // The same folder gives the same descriptor, hence the count.
  m_watch = inotify_add_watch(shared.fd, QFile::encodeName(folder).constData(),
                              IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_DELETE);
  if (m_watch < 0)
    return;
  ++shared.users[m_watch];
  m_fd = shared.fd;
}

TExchangeFolderWatch::~TExchangeFolderWatch()
{
  if (m_fd < 0)
    return;
  TSharedInotify& shared = SharedInotify();
  std::lock_guard<std::mutex> lock(shared.mutex);
  auto const user = shared.users.find(m_watch);
  if (user != shared.users.end() && --user->second == 0)
  {
    shared.users.erase(user);
    inotify_rm_watch(shared.fd, m_watch);
  }
}

void TExchangeFolderWatch::Wait(int milliseconds)
{
  if (m_fd < 0)
  {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    return;
  }
  pollfd entry{m_fd, POLLIN, 0};
  if (::poll(&entry, 1, milliseconds) <= 0)
    return;
  // The events only wake: what changed is read from the folder itself. A waiter on another thread
  // whose event is read here wakes at its bound.
  char events[4096];
  while (::read(m_fd, events, sizeof(events)) > 0)
  {
  }
}

TFileName TPluginSecureChecker::GetExchangeFolder()
{
  QString const root = GetPluginFramework().GetSettingPath(IPluginFramework::kUserScope).qString();
  return TFileName(QDir(root).filePath(QStringLiteral("Cache/PluginLogs")));
}

QStringList TPluginSecureChecker::CheckerArguments(QString const& folder, QString const& modulePath)
{
  // One element each: no shell ever sees them.
  return {folder, modulePath, QStringLiteral("-normal")};
}

TPluginSecureChecker::TPluginSecureChecker(TFileName const& modulePath, bool processMode,
                                           QString const& internalName)
    : m_processMode(processMode && internalName.isEmpty()), m_modulePath(modulePath.qString())
{
  if (!m_processMode)
  {
    m_module.Load(m_modulePath);
    return;
  }
  QString const folder = GetExchangeFolder().qString();
  QDir().mkpath(folder);
  QString const base = QDir(folder).filePath(QFileInfo(m_modulePath).fileName());
  m_answerBodyFile = TFileName(base + QStringLiteral(".ans_body"));
  m_answerReadyFile = TFileName(base + QStringLiteral(".ans_ready"));
  m_requestBodyFile = TFileName(base + QStringLiteral(".req_body"));
  m_requestReadyFile = TFileName(base + QStringLiteral(".req_ready"));
  DeleteExchangeFiles();
  m_watch = std::make_unique<TExchangeFolderWatch>(folder);
  QString const program = GetCheckerProgram();
  qCInfo(LogPluginScanning()).noquote() << "Will run:" << program;
  // A checker that is not there is not forked for: every probe would only learn the same.
  if (!QFileInfo(program).isExecutable())
  {
    qCInfo(LogPluginScanning()) << "Can't run!!!";
    throw TPluginCheckerFailure();
  }
  m_process = TCheckerProcess::Start(program, CheckerArguments(folder, m_modulePath));
  if (!m_process)
  {
    qCInfo(LogPluginScanning()) << "Can't run!!!";
    DeleteExchangeFiles();
    throw TPluginCheckerFailure();
  }
}

TPluginSecureChecker::~TPluginSecureChecker()
{
  if (!m_processMode)
  {
    TVstModulePrivate::Release(m_module);
    return;
  }
  if (m_process)
  {
    try
    {
      if (!m_process->HasEnded())
      {
        if (m_killRequest.load())
        {
          m_process->Kill();
          m_process->WaitForEnd(5000);
        }
        else
        {
          SendCommand("quit", true);
          if (!m_process->WaitForEnd(5000))
          {
            m_process->Kill();
            m_process->WaitForEnd(5000);
          }
        }
      }
    }
    catch (...)
    {
      m_process->Kill();
      m_process->WaitForEnd(5000);
    }
    m_process.reset();
  }
  DeleteExchangeFiles();
}

void TPluginSecureChecker::DeleteExchangeFiles()
{
  for (TFileName const* file :
       {&m_answerBodyFile, &m_answerReadyFile, &m_requestBodyFile, &m_requestReadyFile})
    if (!file->IsEmpty())
      QFile::remove(file->qString());
}

void TPluginSecureChecker::SendCommand(QByteArray const& command, bool quit)
{
  m_answer.clear();
  qCInfo(LogPluginScanning()).noquote() << "Command sent" << command;
  if (!WriteWholeFile(m_requestBodyFile.qString(), command + '\0') ||
      !WriteWholeFile(m_requestReadyFile.qString(), QByteArray(" ")))
    throw TPluginCheckerFailure();
  WaitAnswer(quit);
}

void TPluginSecureChecker::WaitAnswer(bool quit)
{
  QString const ready = m_answerReadyFile.qString();
  for (;;)
  {
    if (QFile::exists(ready))
    {
      ReadAnswer();
      return;
    }
    if (m_process->HasEnded())
    {
      if (quit)
        return;
      qCInfo(LogPluginScanning()) << "WaitAnswer >> ended unexpectedly";
      throw TPluginCheckerFailure();
    }
    if (m_killRequest.load())
    {
      qCInfo(LogPluginScanning()) << "WaitAnswer >> Kill plugin request";
      throw TPluginCheckerFailure();
    }
    // The answer wakes the wait at once; the bound of 1 ms keeps the program's end and the kill
    // request noticed within it.
    m_watch->Wait(1);
  }
}

void TPluginSecureChecker::ReadAnswer()
{
  QString const bodyPath = m_answerBodyFile.qString();
  for (int attempt = 0; attempt < 100 && !QFile::exists(bodyPath); ++attempt)
    QThread::msleep(10);
  QByteArray body;
  QFile file(bodyPath);
  if (!file.open(QIODevice::ReadOnly))
    qCInfo(LogPluginScanning()) << "No Answer";
  else
  {
    // One byte more than the limit tells an oversized answer apart.
    body = file.read(kPluginCheckerAnswerLimit + 1);
    file.close();
  }
  QFile::remove(m_answerReadyFile.qString());
  QFile::remove(bodyPath);
  if (!ParsePluginCheckerAnswer(body, &m_answer))
  {
    qCInfo(LogPluginScanning()) << "ReadAnswer >> __error__";
    throw TPluginCheckerFailure();
  }
  if (m_answer == "__error__")
  {
    qCInfo(LogPluginScanning()) << "ReadAnswer >> __error__";
    throw TPluginCheckerFailure();
  }
}

bool TPluginSecureChecker::IsVst2() const
{
  return !m_module.IsEmpty() && m_module.GetVst2Main() != nullptr;
}

intptr_t TPluginSecureChecker::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
}

bool TPluginSecureChecker::IsReallyPlugin()
{
  if (m_processMode)
    return SendCommand("IsReallyPlugin"), PluginCheckerAnswerToInt(m_answer) != 0;
  return m_module.GetFactory() || IsVst2();
}

bool TPluginSecureChecker::InitVstEffect()
{
  if (m_processMode)
    return SendCommand("InitVstEffect"), PluginCheckerAnswerToInt(m_answer) != 0;
  m_nextSubPlugin = 0;
  if (m_module.GetFactory())
    return true;
  if (!IsVst2())
    return false;
  m_effect = m_module.GetVst2Main()(&Vst2HostCallback);
  if (m_effect && m_effect->magic != kEffectMagic)
    m_effect = nullptr;
  // The host's record pointer: the shared answers read no record of ours here.
  if (m_effect)
    m_effect->resvd1 = 0;
  return m_effect != nullptr;
}

QString TPluginSecureChecker::VendorName()
{
  if (m_processMode)
  {
    SendCommand("VendorName");
    return m_answer.isEmpty() ? QString() : BoundedPluginText(m_answer);
  }
  if (IPluginFactory* factory = m_module.GetFactory())
  {
    PFactoryInfo info;
    std::memset(&info, 0, sizeof(info));
    if (factory->getFactoryInfo(&info) != kResultOk)
      return QString();
    return FromFixedField(info.vendor, sizeof(info.vendor));
  }
  if (!m_effect)
    return QString();
  // Larger than the field, in case a module writes past it.
  char vendor[256] = {};
  Dispatch(effGetVendorString, 0, 0, vendor);
  return FromFixedField(vendor, sizeof(vendor) - 1);
}

QString TPluginSecureChecker::Category()
{
  if (m_processMode)
  {
    SendCommand("Category");
    return m_answer.isEmpty() ? QString() : BoundedPluginText(m_answer);
  }
  if (!m_effect)
    return QString();
  char const* text = CategoryText(Dispatch(effGetPlugCategory));
  return text ? QString::fromLatin1(text) : QString();
}

int TPluginSecureChecker::GetVstVersion()
{
  if (m_processMode)
    return SendCommand("GetVstVersion"), PluginCheckerAnswerToInt(m_answer);
  if (m_module.GetFactory())
    return 3000;
  return m_effect ? int(Dispatch(effGetVstVersion)) : 0;
}

bool TPluginSecureChecker::IsShell()
{
  if (m_processMode)
    return SendCommand("IsShell"), PluginCheckerAnswerToInt(m_answer) != 0;
  if (m_module.GetFactory())
    return true;
  return m_effect && Dispatch(effGetPlugCategory) == kPlugCategShell;
}

bool TPluginSecureChecker::GetNextSubPlugin(QString& name, QByteArray& id, QString& category)
{
  if (m_processMode)
  {
    SendCommand("GetNextSubPlugin");
    return ParseSubPluginAnswer(m_answer, &name, &id, &category);
  }
  name.clear();
  id.clear();
  category.clear();
  if (IPluginFactory* factory = m_module.GetFactory())
  {
    auto* factory2 = QueryInterface<IPluginFactory2>(factory);
    int32 ordinal = 0;
    bool found = false;
    int32 const count = factory->countClasses();
    for (int32 index = 0; index < count && !found; ++index)
    {
      PClassInfo info;
      std::memset(&info, 0, sizeof(info));
      if (factory->getClassInfo(index, &info) != kResultOk)
        continue;
      if (QByteArray(info.category, int(strnlen(info.category, sizeof(info.category)))) !=
          "Audio Module Class")
        continue;
      if (ordinal++ != m_nextSubPlugin)
        continue;
      m_nextSubPlugin = ordinal;
      char registry[40] = {};
      FUID cid{};
      cid.fromTUID(info.cid);
      cid.toRegistryString(registry);
      id = QByteArray(registry);
      name = FromFixedField(info.name, sizeof(info.name));
      PClassInfo2 info2;
      std::memset(&info2, 0, sizeof(info2));
      if (!factory2 || factory2->getClassInfo2(index, &info2) != kResultOk)
        found = true;
      else
      {
        category = FromFixedField(info2.subCategories, sizeof(info2.subCategories));
        found = category.contains(QLatin1String("Fx"));
      }
    }
    if (factory2)
      factory2->release();
    return found;
  }
  if (!m_effect)
    return false;
  char buffer[256] = {};
  intptr_t const member = Dispatch(effShellGetNextPlugin, 0, 0, buffer);
  if (member == 0)
    return false;
  id = QByteArray::number(qlonglong(member));
  name = FromFixedField(buffer, sizeof(buffer) - 1);
  return true;
}

bool TPluginSecureChecker::HasEditor()
{
  if (m_processMode)
    return SendCommand("HasEditor"), PluginCheckerAnswerToInt(m_answer) != 0;
  if (m_module.GetFactory())
    return true;
  return m_effect && (m_effect->flags & kFlagsHasEditor) != 0;
}

bool TPluginSecureChecker::IsInstrument()
{
  if (m_processMode)
    return SendCommand("IsInstrument"), PluginCheckerAnswerToInt(m_answer) != 0;
  return m_effect && (m_effect->flags & kFlagsIsSynth) != 0;
}

bool TPluginSecureChecker::OpenPlugin()
{
  if (m_processMode)
    return SendCommand("OpenPlugin"), PluginCheckerAnswerToInt(m_answer) != 0;
  if (m_module.GetFactory())
    return true;
  if (!m_effect)
    return false;
  try
  {
    Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    Dispatch(effSetBlockSize, 0, 2048);
    Dispatch(effOpen);
    return true;
  }
  catch (...)
  {
    return false;
  }
}

bool TPluginSecureChecker::CanRealTime()
{
  if (m_processMode)
    return SendCommand("CanRealTime"), PluginCheckerAnswerToInt(m_answer) != 0;
  if (!m_effect)
    return true;
  try
  {
    char canDo[] = "noRealTime";
    return Dispatch(effCanDo, 0, 0, canDo) < 1;
  }
  catch (...)
  {
    return true;
  }
}

QByteArray TPluginSecureChecker::GetPluginId()
{
  if (m_processMode)
  {
    SendCommand("GetPluginId");
    if (m_answer.isEmpty())
      return QByteArray();
    int const nul = m_answer.indexOf('\0');
    return BoundedPluginBytes(QString::fromLatin1(nul >= 0 ? m_answer.left(nul) : m_answer).toUtf8());
  }
  if (m_module.GetFactory())
    return QFileInfo(m_modulePath).fileName().toUtf8();
  return m_effect ? QByteArray::number(m_effect->uniqueID) : QByteArray();
}

bool TPluginSecureChecker::ClosePlugin()
{
  if (m_processMode)
    return SendCommand("ClosePlugin"), PluginCheckerAnswerToInt(m_answer) != 0;
  if (!m_effect)
    return false;
  try
  {
    Dispatch(effClose);
    m_effect = nullptr; // the module freed it
    return true;
  }
  catch (...)
  {
    return false;
  }
}
