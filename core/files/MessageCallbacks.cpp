/*
 * Holds the host's message callbacks in atomic pointers and routes each message function through
 * its own. A message function loads its pointer once into a local, so the pointer it tests is the
 * one it calls even if a setter runs in between. The release stores pair with the acquire loads,
 * so whatever the host wrote before installing a callback is visible when it runs. The text
 * helpers below share no state with the messages.
 */
#include "core/files/MessageCallbacks.h"

#include "core/text/UnicodeConversion.h"

#include <atomic>
#include <cstring>

namespace
{
// Set once at start by the host; atomic so that a late installation is still seen whole.
std::atomic<TMessOkCallback> s_okCallback{nullptr};
std::atomic<TMessOkCancelCallback> s_okCancelCallback{nullptr};
std::atomic<TMessYesNoCancelCallback> s_yesNoCancelCallback{nullptr};
std::atomic<TMessYesNoCallback> s_yesNoCallback{nullptr};
} // namespace

void SetMessYesNoCallback(TMessYesNoCallback yesNo)
{
  s_yesNoCallback.store(yesNo, std::memory_order_release);
}

int MessYesNo(QString const& text, QString const& title)
{
  TMessYesNoCallback callback = s_yesNoCallback.load(std::memory_order_acquire);
  return callback && callback(text, title) ? kMessYes : kMessNo;
}

void SetMessCallbacks(TMessOkCallback ok, TMessOkCancelCallback okCancel,
                      TMessYesNoCancelCallback yesNoCancel)
{
  // Three separate stores: each pointer is replaced whole, but the three do not change as one
  // step.
  s_okCallback.store(ok, std::memory_order_release);
  s_okCancelCallback.store(okCancel, std::memory_order_release);
  s_yesNoCancelCallback.store(yesNoCancel, std::memory_order_release);
}

void MessOk(QString const& text, QString const& title)
{
  if (TMessOkCallback callback = s_okCallback.load(std::memory_order_acquire))
    callback(text, title);
}

bool MessOkCancel(QString const& text, QString const& title)
{
  if (TMessOkCancelCallback callback = s_okCancelCallback.load(std::memory_order_acquire))
    return callback(text, title);
  return false;
}

int MessYesNoCancel(QString const& text, QString const& title)
{
  TMessYesNoCancelCallback callback = s_yesNoCancelCallback.load(std::memory_order_acquire);
  if (!callback)
    return kMessCancel;
  // The callback's numbering is not that of the kMess constants: 1 becomes kMessNo (7), while a
  // callback that returns 6 gets kMessCancel.
  switch (callback(text, title))
  {
  case 0:
    return kMessYes;
  case 1:
    return kMessNo;
  default:
    return kMessCancel;
  }
}

bool IsUtf8(char const* text)
{
  if (!text)
    return true;
  auto const* p = reinterpret_cast<unsigned char const*>(text);
  auto const* end = p + std::strlen(text);
  while (p < end)
  {
    // A positive result is the length of the sequence at p, so the two bytes C3 A9 advance p by 2.
    // Passing end lets a sequence cut off by the terminator be rejected.
    int const n = isLegalUTF8Sequence(p, end);
    if (n <= 0)
      return false;
    p += n;
  }
  return true;
}

bool IsStringFoundInStringArray(char const* text, char const* const* list)
{
  if (!text || !list)
    return false;
  for (; *list; ++list)
    if (std::strcmp(text, *list) == 0)
      return true;
  return false;
}

void FixLineEndings(QByteArray&) {}

void AddCount(QString& text, int count, int total, char const* format, bool atStart)
{
  TString<char16_t> units = WStr(text);
  units.AddCount(count, total, format, atStart);
  text = units.qString();
}

TString<char> LocalToUtf8(TString<char> const& text, bool)
{
  return TString<char>(QString::fromLocal8Bit(text.c_str(), text.GetLength()).toUtf8());
}
