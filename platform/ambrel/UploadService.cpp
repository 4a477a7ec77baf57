#include "platform/ambrel/UploadService.h"

#include "platform/ambrel/AmbrelLogging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QRegExp>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// libcurl is loaded by the first upload: a start does not load it and the libraries it brings.
struct TCurlFunctions
{
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_reset) easyReset = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  bool available = false;
};

TCurlFunctions const& Curl()
{
  static TCurlFunctions const functions = []
  {
    TCurlFunctions f;
    // Kept loaded until the process ends; a worker may still run at quit.
    static QLibrary* const library = new QLibrary(QStringLiteral("curl"), 4);
    if (!library->load())
    {
      qCWarning(LogFtp()).noquote() << "FTP uploads cannot run:" << library->errorString()
                                    << "(it needs the package libcurl4)";
      return f;
    }
    auto bind = [](auto& slot, char const* name)
    { slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library->resolve(name)); };
    bind(f.globalInit, "curl_global_init");
    bind(f.easyInit, "curl_easy_init");
    bind(f.easyCleanup, "curl_easy_cleanup");
    bind(f.easyReset, "curl_easy_reset");
    bind(f.easySetopt, "curl_easy_setopt");
    bind(f.easyStrerror, "curl_easy_strerror");
    bind(f.easyPerform, "curl_easy_perform");
    bind(f.easyGetinfo, "curl_easy_getinfo");
    bind(f.slistAppend, "curl_slist_append");
    bind(f.slistFreeAll, "curl_slist_free_all");
    f.available = f.globalInit && f.easyInit && f.easyCleanup && f.easyReset && f.easySetopt &&
                  f.easyStrerror && f.easyPerform && f.easyGetinfo && f.slistAppend && f.slistFreeAll;
    if (!f.available)
      qCWarning(LogFtp()).noquote() << "FTP uploads cannot run:" << library->fileName()
                                    << "lacks functions the upload needs";
    return f;
  }();
  return functions;
}

// No progress for this long (connecting, a server answer, data moving) ends the upload.
constexpr long kTimeoutSeconds = 20;

QString Tr(char const* text)
{
  return QCoreApplication::translate("UploadService", text);
}

// Kept beyond static destruction: a worker still running when the program quits may touch them.
std::mutex& HookMutex()
{
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

TUploadReportHook& ReportHook()
{
  static TUploadReportHook* const hook = new TUploadReportHook;
  return *hook;
}

void CallHook(TUploadReport const& report)
{
  TUploadReportHook hook;
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    hook = ReportHook();
  }
  if (hook)
    hook(report);
}

// Reports on their way to the main thread. They go over under a lock of our own rather than inside
// the posted call, whose hand-over the event loop orders by a locking the thread checker cannot see.
std::mutex& PendingMutex()
{
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

std::vector<TUploadReport>& PendingReports()
{
  static std::vector<TUploadReport>* const reports = new std::vector<TUploadReport>;
  return *reports;
}

void CallPendingHooks()
{
  std::vector<TUploadReport> reports;
  {
    std::lock_guard<std::mutex> lock(PendingMutex());
    reports.swap(PendingReports());
  }
  for (TUploadReport const& report : reports)
    CallHook(report);
}

void DeliverReport(TUploadReport const& report)
{
  if (report.m_succeeded)
    qCInfo(LogFtp()) << "upload done:" << report.m_sent << "sent," << report.m_skipped << "skipped";
  else
    qCWarning(LogFtp()) << "upload failed:" << report.m_failedFile << report.m_errorText;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr)
  {
    CallHook(report);
    return;
  }
  // Posted while the lock is held, as a call that carries nothing: the main thread takes the lock
  // before it reads anything the worker wrote.
  std::lock_guard<std::mutex> lock(PendingMutex());
  PendingReports().push_back(report);
  QMetaObject::invokeMethod(
      app, [] { CallPendingHooks(); }, Qt::QueuedConnection);
}

// A name the server gets inside the remote folder: a single path part without control characters,
// which would end the FTP command the rename sends.
bool IsPlainRemoteName(QString const& name)
{
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  for (QChar c : name)
    if (c.unicode() < 0x20 || c == QChar(0x7f) || c == QLatin1Char('/') || c == QLatin1Char('\\'))
      return false;
  return true;
}

// Control characters would end the USER or PASS command and start another.
bool HasControlCharacters(QString const& text)
{
  for (QChar c : text)
    if (c.unicode() < 0x20 || c == QChar(0x7f))
      return true;
  return false;
}

class TUploadConnection
{
public:
  explicit TUploadConnection(TUploadFileSet const& set)
      : m_set(set), m_curl(Curl().available ? Curl().easyInit() : nullptr)
  {
  }
  ~TUploadConnection()
  {
    if (m_curl != nullptr)
      Curl().easyCleanup(m_curl);
  }
  TUploadConnection(TUploadConnection const&) = delete;
  TUploadConnection& operator=(TUploadConnection const&) = delete;

  TUploadReport Run()
  {
    TUploadReport report;
    if (m_curl == nullptr)
      return Failed(report, QString(), Tr("The FTP client could not be started."));
    if (HasControlCharacters(m_set.m_userName) || HasControlCharacters(m_set.m_password))
      return Failed(report, QString(),
                    Tr("The FTP user name or password holds characters that cannot be sent."));
    if (!MakeBaseUrl())
      return Failed(report, QString(), Tr("The FTP host name \"%1\" is not valid.").arg(m_set.m_hostName));
    for (TFtpFileTask const& task : m_set.m_tasks)
    {
      if (!IsPlainRemoteName(task.m_remoteName))
        return Failed(report, task.m_localPath,
                      Tr("The name \"%1\" cannot be used on the FTP site.").arg(task.m_remoteName));
      QFileInfo local(task.m_localPath);
      if (!local.isFile())
        return Failed(report, task.m_localPath, Tr("The file cannot be found."));
      if (task.m_update != 0 && IsOnServer(task.m_remoteName, local))
      {
        ++report.m_skipped;
        continue;
      }
      if (!Send(task, local))
        return Failed(report, task.m_localPath, m_error);
      ++report.m_sent;
    }
    report.m_succeeded = true;
    return report;
  }

private:
  TUploadReport& Failed(TUploadReport& report, QString const& file, QString const& text)
  {
    report.m_succeeded = false;
    report.m_failedFile = file;
    report.m_errorText = text;
    return report;
  }

  bool MakeBaseUrl()
  {
    QString host = m_set.m_hostName.trimmed();
    int port = -1;
    int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !host.contains(QLatin1Char(']')) && host.count(QLatin1Char(':')) == 1)
    {
      bool ok = false;
      port = host.mid(colon + 1).toInt(&ok);
      if (!ok || port <= 0 || port > 65535)
        return false;
      host.truncate(colon);
    }
    // The host alone names the server: user, path or query parts in it are refused.
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(host, QUrl::StrictMode);
    if (host.isEmpty() || !url.isValid() || url.host().isEmpty())
      return false;
    if (port > 0)
      url.setPort(port);
    m_base = url.toString(QUrl::FullyEncoded).toUtf8();
    m_base += '/';
    for (QString const& part :
         m_set.m_remoteFolder.split(QRegExp(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts))
    {
      m_base += QUrl::toPercentEncoding(part);
      m_base += '/';
    }
    return true;
  }

  void Prepare(QByteArray const& url)
  {
    Curl().easyReset(m_curl);
    m_errorBuffer[0] = '\0';
    Curl().easySetopt(m_curl, CURLOPT_URL, url.constData());
    Curl().easySetopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    Curl().easySetopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easySetopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // What a probe of a remote file answers is read through getinfo, not written anywhere.
    Curl().easySetopt(m_curl, CURLOPT_WRITEFUNCTION, &TUploadConnection::Discard);
    Curl().easySetopt(m_curl, CURLOPT_HEADERFUNCTION, &TUploadConnection::Discard);
    QByteArray const user = m_set.m_userName.toLatin1();
    QByteArray const password = m_set.m_password.toLatin1();
    Curl().easySetopt(m_curl, CURLOPT_USERNAME, user.constData());
    Curl().easySetopt(m_curl, CURLOPT_PASSWORD, password.constData());
    Curl().easySetopt(m_curl, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
    Curl().easySetopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);
    Curl().easySetopt(m_curl, CURLOPT_ACCEPTTIMEOUT_MS, kTimeoutSeconds * 1000);
    Curl().easySetopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easySetopt(m_curl, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
    if (!m_set.m_passiveMode)
      Curl().easySetopt(m_curl, CURLOPT_FTPPORT, "-");
  }

  QString ErrorText(CURLcode code) const
  {
    QString text = QString::fromUtf8(Curl().easyStrerror(code));
    QString detail = QString::fromUtf8(m_errorBuffer).trimmed();
    if (!detail.isEmpty() && detail != text)
      text += QStringLiteral(": ") + detail;
    return text;
  }

  // True when the server holds the name with the local size and a time not older than the local
  // file's. Any failure to tell counts as not there: the upload that follows reports real faults.
  bool IsOnServer(QString const& name, QFileInfo const& local)
  {
    Prepare(m_base + QUrl::toPercentEncoding(name));
    Curl().easySetopt(m_curl, CURLOPT_NOBODY, 1L);
    Curl().easySetopt(m_curl, CURLOPT_FILETIME, 1L);
    if (Curl().easyPerform(m_curl) != CURLE_OK)
      return false;
    curl_off_t size = -1;
    curl_off_t time = -1;
    Curl().easyGetinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    Curl().easyGetinfo(m_curl, CURLINFO_FILETIME_T, &time);
    return size >= 0 && size == local.size() && time >= 0 && time >= local.lastModified().toSecsSinceEpoch();
  }

  static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

  static size_t ReadLocal(char* buffer, size_t size, size_t count, void* data)
  {
    QFile* file = static_cast<QFile*>(data);
    qint64 read = file->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
  }

  // Sends the file as "<name>.part" and renames it once the server has all of it.
  bool Send(TFtpFileTask const& task, QFileInfo const& local)
  {
    QFile file(task.m_localPath);
    if (!file.open(QIODevice::ReadOnly))
    {
      m_error = Tr("The file cannot be opened: %1").arg(file.errorString());
      return false;
    }
    QString partName = task.m_remoteName + QStringLiteral(".part");
    Prepare(m_base + QUrl::toPercentEncoding(partName));
    Curl().easySetopt(m_curl, CURLOPT_UPLOAD, 1L);
    Curl().easySetopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    Curl().easySetopt(m_curl, CURLOPT_READFUNCTION, &TUploadConnection::ReadLocal);
    Curl().easySetopt(m_curl, CURLOPT_READDATA, &file);
    Curl().easySetopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(local.size()));
    QByteArray renameFrom = "RNFR " + partName.toUtf8();
    QByteArray renameTo = "RNTO " + task.m_remoteName.toUtf8();
    curl_slist* rename = Curl().slistAppend(nullptr, renameFrom.constData());
    rename = Curl().slistAppend(rename, renameTo.constData());
    Curl().easySetopt(m_curl, CURLOPT_POSTQUOTE, rename);
    CURLcode code = Curl().easyPerform(m_curl);
    Curl().easySetopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
    Curl().slistFreeAll(rename);
    if (code != CURLE_OK)
    {
      m_error = ErrorText(code);
      return false;
    }
    qCInfo(LogFtp()) << "sent" << task.m_localPath << "as" << task.m_remoteName;
    return true;
  }

  TUploadFileSet const& m_set;
  CURL* m_curl = nullptr;
  QByteArray m_base;
  QString m_error;
  char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

void RunUpload(std::unique_ptr<TUploadFileSet> set)
{
  TUploadReport report;
  {
    TUploadConnection connection(*set);
    report = connection.Run();
  }
  // Converted files are copies made for this upload alone.
  for (TFtpFileTask const& task : set->m_tasks)
    if (task.m_converted != 0)
      QFile::remove(task.m_localPath);
  set.reset();
  DeliverReport(report);
}
} // namespace

QString UploadReportText(TUploadReport const& report)
{
  if (report.m_succeeded)
    return Tr("The upload is complete: %1 file(s) sent, %2 file(s) unchanged and skipped.")
        .arg(report.m_sent)
        .arg(report.m_skipped);
  if (report.m_failedFile.isEmpty())
    return Tr("The upload failed:\n\n%1").arg(report.m_errorText);
  return Tr("The upload failed while sending \"%1\":\n\n%2").arg(report.m_failedFile, report.m_errorText);
}

TUploadReportHook SetUploadReportHook(TUploadReportHook hook)
{
  std::lock_guard<std::mutex> lock(HookMutex());
  std::swap(ReportHook(), hook);
  return hook;
}

void UploadFiles(TUploadFileSet const& set)
{
  static std::once_flag initialised;
  std::call_once(initialised,
                 []()
                 {
                   if (Curl().available)
                     Curl().globalInit(CURL_GLOBAL_DEFAULT);
                 });
  std::thread(RunUpload, std::make_unique<TUploadFileSet>(set)).detach();
}
