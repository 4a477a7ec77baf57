// The one exception type for failures reported to the user (code, message, second text, all
// UTF-16), and the thrower that either throws it or hands it to the host's warn-user callback.
// A TException owns its texts; the bypass guard and the callback work per thread, any thread.
#pragma once

#include "core/text/TString.h"

#pragma GCC visibility push(default)

class QString;

class TException
{
public:
  TException();
  explicit TException(char const* message);
  explicit TException(char16_t const* message);
  TException(char const* message, unsigned int code);
  TException(char16_t const* message, unsigned int code);
  TException(char16_t const* message, char16_t const* secondText);
  TException(char const* message, char const* secondText, unsigned int code);
  TException(char16_t const* message, char16_t const* secondText, unsigned int code);
  TException(TException const& other);
  TException& operator=(TException const& other);
  virtual ~TException();

  unsigned int GetCode() const { return m_code; }
  // Never null: an absent text reads as empty.
  char16_t const* GetMessage() const;
  char16_t const* GetSecondText() const;
  bool HasMessage() const { return m_message != nullptr; }
  bool HasSecondText() const { return m_secondText != nullptr; }

private:
  unsigned int m_code = 0;
  int m_secondWord = 0; // carried along with copies; nothing reads it
  // Null when the text is empty.
  TString<char16_t>* m_message = nullptr;
  TString<char16_t>* m_secondText = nullptr;
};

// Throws in throw mode; in report mode hands the exception to the warn-user callback (unless
// the calling thread bypasses messages) and returns, so the failing operation carries on.
class TExceptionThrower
{
public:
  explicit TExceptionThrower(bool report) : m_report(report) {}

  // Reports even on a bypassed thread.
  void SetAndThrow();
  void SetAndThrow(TException const& exception);
  void SetAndThrow(char16_t const* message);
  void SetAndThrow(QString const& message);
  void SetAndThrow(char16_t const* message, unsigned int code);
  void SetAndThrow(QString const& message, unsigned int code);
  void SetAndThrow(char16_t const* message, char16_t const* secondText);
  void SetAndThrow(char16_t const* message, char16_t const* secondText, unsigned int code);
  void SetAndThrow(QString const& message, QString const& secondText, unsigned int code);

private:
  void Raise(TException const& exception);

  bool m_report;
};

// Suppresses reported exceptions on the calling thread while it lives. The list holds a thread
// once, so an inner guard ending also ends the suppression of an outer one.
class TBypassExceptionMessages
{
public:
  explicit TBypassExceptionMessages(bool active);
  ~TBypassExceptionMessages();
  TBypassExceptionMessages(TBypassExceptionMessages const&) = delete;
  TBypassExceptionMessages& operator=(TBypassExceptionMessages const&) = delete;

private:
  bool m_active;
};

// The bool is always true for reports. Runs on the reporting thread with no lock held.
using TWarnUserCallback = void (*)(TException const&, bool);

// Set once by the host at start-up; null drops reports.
void SetWarnUserCallback(TWarnUserCallback callback);
// Shows the exception to the user through the installed callback (the application's warning box).
void WarnUser(TException const& exception);
// Makes a failed new throw TException "Out of memory". Already done at library load.
void InitExceptionHandler();
// Takes the thread's entry out of the bypass list; called just before a thread ends.
void RemoveExceptionMessageBypass(void* threadId);

#pragma GCC visibility pop
