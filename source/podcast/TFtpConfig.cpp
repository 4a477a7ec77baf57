/*
 * Keeps the FTP settings in two places: the password goes to the credential store, the other
 * values into the tagged stream. WriteState and RestoreState must agree on the tags, and on host
 * and user name as the key to the password. Compare, Clone and CreateDefault supply an equality
 * test, copies and fresh objects.
 */
#include "source/podcast/TFtpConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/keyring/CredentialStore.h"

#include <cstring>

namespace
{
bool SameBytes(TString<char> const& a, TString<char> const& b)
{
  return a.GetLength() == b.GetLength() && std::memcmp(a.c_str(), b.c_str(), size_t(a.GetLength())) == 0;
}

QByteArray Bytes(TString<char> const& text)
{
  return QByteArray(text.c_str(), text.GetLength());
}
} // namespace

TFtpConfig::TFtpConfig()
    : TAbstractPreset("FtpConfig", "Presets/FtpConfig", false, nullptr), m_fileName("Podcast.xml")
{
}

TFtpConfig::~TFtpConfig() = default;

// Tells equal from different but gives no order: 1 stands for another type as well as for
// differing values. The base preset state is not compared.
int TFtpConfig::Compare(TAbstractPreset const& other) const
{
  auto const* const ftp = dynamic_cast<TFtpConfig const*>(&other);
  if (!ftp)
    return 1;
  bool const same = SameBytes(m_host, ftp->m_host) && SameBytes(m_userName, ftp->m_userName) &&
                    SameBytes(m_password, ftp->m_password) && SameBytes(m_fileName, ftp->m_fileName) &&
                    SameBytes(m_url, ftp->m_url) && m_passiveMode == ftp->m_passiveMode;
  return same ? 0 : 1;
}

TAbstractPreset* TFtpConfig::Clone() const
{
  return new TFtpConfig(*this);
}

TAbstractPreset* TFtpConfig::CreateDefault() const
{
  return new TFtpConfig;
}

bool TFtpConfig::ResetToDefaults()
{
  *this = TFtpConfig();
  return true;
}

bool TFtpConfig::IsValid() const
{
  return !m_host.IsEmpty() && !m_userName.IsEmpty() && !m_password.IsEmpty() && !m_fileName.IsEmpty() &&
         !m_url.IsEmpty();
}

// Besides writing the stream this changes the credential store. Its entry is keyed by host and
// user name, so two presets with the same pair share one password; an empty password is not
// stored.
void TFtpConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  {
    TTaggedOutputStream::TScopedGroup group(stream, tag, index);
    WriteBaseState(stream);
    stream.SetValue(m_host.c_str(), "hos");
    stream.SetValue(m_userName.c_str(), "use");
    stream.SetValue(m_fileName.c_str(), "fn");
    stream.SetValue(m_url.c_str(), "url");
    stream.SetValue(m_passiveMode, "pmo");
  }
  // Without a reachable store the password stays in memory only.
  if (!m_password.IsEmpty())
    StoreCredential(Bytes(m_host), Bytes(m_userName), Bytes(m_password));
}

// A missing group returns false with the object unchanged, and a missing tag keeps the member's
// current value. Host and user name must be read before the lookup, as they are its key.
bool TFtpConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  bool hasPlainPassword = false;
  {
    TTaggedInputStream::TScopedGroup group(stream, tag, index);
    if (!group.Exists())
      return false;
    RestoreBaseState(stream);
    m_host = stream.GetValueA(m_host.c_str(), "hos");
    m_userName = stream.GetValueA(m_userName.c_str(), "use");
    m_fileName = stream.GetValueA(m_fileName.c_str(), "fn");
    m_url = stream.GetValueA(m_url.c_str(), "url");
    m_passiveMode = stream.GetValue(m_passiveMode, "pmo");
    // Files written before the credential store was used carry the password in the clear.
    TString<char> const plain = stream.GetValueA("", "psw");
    if (!plain.IsEmpty())
    {
      hasPlainPassword = true;
      m_password = plain;
    }
  }
  if (hasPlainPassword)
  {
    StoreCredential(Bytes(m_host), Bytes(m_userName), Bytes(m_password));
    return true;
  }
  // A lookup that puts nothing here leaves the password empty, replacing one the object held
  // before.
  QByteArray stored;
  LookupCredential(Bytes(m_host), Bytes(m_userName), stored);
  m_password = TString<char>(stored);
  return true;
}
