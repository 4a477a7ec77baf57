#include "core/runtime/TException.h"

#include "core/runtime/TCriticalSection.h"

#include <QString>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace
{
std::atomic<TWarnUserCallback> s_warnUserCallback{nullptr};

// Threads that currently bypass messages, each at most once, in insertion order. Never freed:
// threads may still end (and remove themselves) while static objects are being destroyed.
std::vector<void*>& BypassList()
{
  static std::vector<void*>* list = new std::vector<void*>();
  return *list;
}

void* CurrentThreadId()
{
  return static_cast<void*>(QThread::currentThreadId());
}

bool IsBypassed(void* threadId)
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  std::vector<void*> const& list = BypassList();
  return std::find(list.begin(), list.end(), threadId) != list.end();
}

void Report(TException const& exception)
{
  if (TWarnUserCallback callback = s_warnUserCallback.load(std::memory_order_acquire))
    callback(exception, true);
}

TString<char16_t>* NewText(char16_t const* text)
{
  return text && *text ? new TString<char16_t>(text) : nullptr;
}

TString<char16_t>* NewText(char const* text)
{
  return text && *text ? new TString<char16_t>(text) : nullptr;
}

// The message is held by a unique_ptr until the second text exists, so that a failing second
// allocation does not leak the first.
template<class Text>
void AssignTexts(TString<char16_t>*& message, TString<char16_t>*& secondText, Text const* messageText,
                 Text const* secondTextText)
{
  std::unique_ptr<TString<char16_t>> owned(NewText(messageText));
  secondText = NewText(secondTextText);
  message = owned.release();
}

TString<char16_t>* CopyText(TString<char16_t> const* text)
{
  return text ? new TString<char16_t>(*text) : nullptr;
}

char16_t const* TextOf(TString<char16_t> const* text)
{
  return text ? text->c_str() : g_nullWchar;
}

// Building the exception allocates too; should that fail again, plain std::bad_alloc is the
// only thing left to throw.
void OutOfMemory()
{
  thread_local bool t_handling = false;
  if (t_handling)
    throw std::bad_alloc();
  struct TReset
  {
    ~TReset() { t_handling = false; }
  } reset;
  t_handling = true;
  try
  {
    TExceptionThrower(false).SetAndThrow(u"Out of memory");
  }
  catch (TException const&)
  {
    throw;
  }
  catch (...)
  {
    throw std::bad_alloc();
  }
}

struct TInstallAtLoad
{
  TInstallAtLoad() { InitExceptionHandler(); }
} s_installAtLoad;
} // namespace

TException::TException() = default;

TException::TException(char const* message) : m_message(NewText(message)) {}

TException::TException(char16_t const* message) : m_message(NewText(message)) {}

TException::TException(char const* message, unsigned int code) : m_code(code), m_message(NewText(message)) {}

TException::TException(char16_t const* message, unsigned int code) : m_code(code), m_message(NewText(message))
{
}

TException::TException(char16_t const* message, char16_t const* secondText)
{
  AssignTexts(m_message, m_secondText, message, secondText);
}

TException::TException(char const* message, char const* secondText, unsigned int code) : m_code(code)
{
  AssignTexts(m_message, m_secondText, message, secondText);
}

TException::TException(char16_t const* message, char16_t const* secondText, unsigned int code) : m_code(code)
{
  AssignTexts(m_message, m_secondText, message, secondText);
}

TException::TException(TException const& other) : m_code(other.m_code), m_secondWord(other.m_secondWord)
{
  std::unique_ptr<TString<char16_t>> owned(CopyText(other.m_message));
  m_secondText = CopyText(other.m_secondText);
  m_message = owned.release();
}

TException& TException::operator=(TException const& other)
{
  if (this == &other)
    return *this;
  // Copy first so that a failed copy leaves this exception as it was.
  std::unique_ptr<TString<char16_t>> message(CopyText(other.m_message));
  TString<char16_t>* const secondText = CopyText(other.m_secondText);
  delete m_message;
  delete m_secondText;
  m_code = other.m_code;
  m_secondWord = other.m_secondWord;
  m_message = message.release();
  m_secondText = secondText;
  return *this;
}

TException::~TException()
{
  delete m_message;
  delete m_secondText;
}

char16_t const* TException::GetMessage() const
{
  return TextOf(m_message);
}

char16_t const* TException::GetSecondText() const
{
  return TextOf(m_secondText);
}

void TExceptionThrower::Raise(TException const& exception)
{
  if (!m_report)
    throw TException(exception);
  if (!IsBypassed(CurrentThreadId()))
    Report(exception);
}

void TExceptionThrower::SetAndThrow()
{
  if (!m_report)
    throw TException();
  Report(TException());
}

void TExceptionThrower::SetAndThrow(TException const& exception)
{
  Raise(exception);
}

void TExceptionThrower::SetAndThrow(char16_t const* message)
{
  Raise(TException(message));
}

void TExceptionThrower::SetAndThrow(QString const& message)
{
  SetAndThrow(static_cast<char16_t const*>(WStr(message)));
}

void TExceptionThrower::SetAndThrow(char16_t const* message, unsigned int code)
{
  Raise(TException(message, code));
}

void TExceptionThrower::SetAndThrow(QString const& message, unsigned int code)
{
  SetAndThrow(static_cast<char16_t const*>(WStr(message)), code);
}

void TExceptionThrower::SetAndThrow(char16_t const* message, char16_t const* secondText)
{
  Raise(TException(message, secondText));
}

void TExceptionThrower::SetAndThrow(char16_t const* message, char16_t const* secondText, unsigned int code)
{
  Raise(TException(message, secondText, code));
}

void TExceptionThrower::SetAndThrow(QString const& message, QString const& secondText, unsigned int code)
{
  TString<char16_t> const wideMessage = WStr(message);
  TString<char16_t> const wideSecondText = WStr(secondText);
  SetAndThrow(static_cast<char16_t const*>(wideMessage), static_cast<char16_t const*>(wideSecondText), code);
}

TBypassExceptionMessages::TBypassExceptionMessages(bool active) : m_active(active)
{
  if (!m_active)
    return;
  void* const threadId = CurrentThreadId();
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  RemoveExceptionMessageBypass(threadId);
  BypassList().push_back(threadId);
}

TBypassExceptionMessages::~TBypassExceptionMessages()
{
  if (m_active)
    RemoveExceptionMessageBypass(CurrentThreadId());
}

void SetWarnUserCallback(TWarnUserCallback callback)
{
  s_warnUserCallback.store(callback, std::memory_order_release);
}

void WarnUser(TException const& exception)
{
  Report(exception);
}

void InitExceptionHandler()
{
  // Rethrowing unexpected exceptions needs no handler: dynamic exception specifications and
  // std::set_unexpected are gone from the language.
  std::set_new_handler(OutOfMemory);
}

void RemoveExceptionMessageBypass(void* threadId)
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  std::vector<void*>& list = BypassList();
  auto const found = std::find(list.begin(), list.end(), threadId);
  if (found != list.end())
    list.erase(found);
}
