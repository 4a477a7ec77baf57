#include "core/files/AddressChecks.h"

#include "core/runtime/TObject.h"
#include "core/text/TRegex.h"

namespace
{
char const* const kHttpPattern = "https?://[-A-Z0-9+&@#/%?=~_|!:,.;]*[-A-Z0-9+&@#/%=~_|]";
char const* const kFtpPattern = "ftp://[-A-Z0-9+&@#/%?=~_|!:,.;]*[-A-Z0-9+&@#/%=~_|]";
char const* const kUrlPattern = "(https?|ftp)://[-A-Z0-9+&@#/%?=~_|!:,.;]*[-A-Z0-9+&@#/%=~_|]";
char const* const kBareUrlPattern = "[-A-Z0-9+&@#/%?=~_|!:,.;]*[-A-Z0-9+&@#/%=~_|]";
char const* const kEmailPattern = "[A-Z0-9._%-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}";

// Whole-text match, ignoring case (ASCII letters: the text is taken as bytes).
bool MatchesWholeText(char const* pattern, char const* text)
{
  if (!text)
    return false;
  TRegex const expression(pattern, TRegex::kOptionIgnoreCase);
  return expression.MatchExactly(text, -1);
}
} // namespace

bool IsValidUrl(char const* text, bool withoutScheme)
{
  if (MatchesWholeText(kUrlPattern, text))
    return true;
  return withoutScheme && MatchesWholeText(kBareUrlPattern, text);
}

bool IsValidFtp(char const* text)
{
  return MatchesWholeText(kFtpPattern, text);
}

bool IsValidHttp(char const* text)
{
  return MatchesWholeText(kHttpPattern, text);
}

bool IsValidEmail(char const* text)
{
  return MatchesWholeText(kEmailPattern, text);
}

TString<char> EnsureHttpFormat(char const* text)
{
  TString<char> address(text ? text : "");
  address.TrimInt(nullptr, 5);
  if (address.IsEmpty() || address.StartsWith("http://", false) || address.StartsWith("https://", false) ||
      address.StartsWith("ftp://", false))
    return address;
  int leading = 0;
  while (address.GetChar(leading) == '/')
    ++leading;
  address.CutLeft(static_cast<unsigned>(leading));
  address.Prepend("http://");
  return address;
}

QString EnsureHttpFormat(QString const& text)
{
  return QString::fromUtf8(EnsureHttpFormat(text.toUtf8().constData()).c_str());
}

bool GoToWebSite(char const*)
{
  return false;
}

bool CreateEmailWindow(char const*)
{
  // No mail client is opened from here.
  return false;
}

void* CB_PointerCloner(void const* item, void const*)
{
  return const_cast<void*>(item);
}

void __AssignCloneVirtual(TObject const* source, TObject** target)
{
  // Clone before deleting: source may be the very object *target holds.
  TObject* const clone = source ? source->CreateClone(nullptr) : nullptr;
  TObject* const old = *target;
  *target = clone;
  if (old)
    old->DeleteSelf();
}
