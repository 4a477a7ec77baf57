// The upload service: sends a set of local files to an FTP server. UploadFiles copies the set and
// returns at once; one worker thread per call sends the files in order over one connection. Each file
// goes to "<name>.part" first and is renamed when complete, so an interrupted upload never leaves a
// truncated file under its real name; missing remote folders are created. Connecting, each server
// answer and a stalled transfer get 20 s each. At the end one report goes to the installed hook;
// nothing is retried.
#pragma once

#include <QString>

#include <functional>
#include <vector>

struct TFtpFileTask
{
  QString m_localPath;
  // The file's name inside the set's remote folder.
  QString m_remoteName;
  // 1: skipped when the server holds a file of that name with the local size and a time not older
  // than the local file's.
  unsigned char m_update = 0;
  // 1: the local file is a temporary copy made for this upload; it is deleted once sent.
  unsigned char m_converted = 0;
};

struct TUploadFileSet
{
  QString m_hostName; // a host name, optionally with ":port"
  // Both reach the server as their Latin-1 bytes, so 8-bit texts read as Latin-1 arrive unchanged.
  QString m_userName;
  QString m_password;
  // A folder below the login folder, created when missing; empty for the login folder.
  QString m_remoteFolder;
  // Otherwise active: the server connects back to the address of the command connection.
  bool m_passiveMode = true;
  std::vector<TFtpFileTask> m_tasks;
};

struct TUploadReport
{
  bool m_succeeded = false;
  int m_sent = 0;
  int m_skipped = 0;
  // On a failure: the local file being sent (empty when the connection itself failed) and the
  // transfer library's error text.
  QString m_failedFile;
  QString m_errorText;
};

// The report as one text for the user: the counts, or the failure with its file and error text.
QString UploadReportText(TUploadReport const& report);

// Receives the report of each UploadFiles call, on the thread of the application object when there
// is one (through its event loop), else on the worker thread. Returns the hook it replaces; without
// a hook reports are only logged.
using TUploadReportHook = std::function<void(TUploadReport const& report)>;
TUploadReportHook SetUploadReportHook(TUploadReportHook hook);

// Starts sending the set; returns at once. The set is copied.
void UploadFiles(TUploadFileSet const& set);
