// TFtpConfig: the FTP publishing settings of a podcast, also a preset of the kind "FtpConfig"
// ("Presets/FtpConfig"): host, user name, password, the feed file's name on the server, the web
// address of its folder, passive mode. The password is never written to a file: writing stores it in
// the system's credential store under the host and user name, reading takes it back from there.
// Main thread only.
#pragma once

#include "core/text/TString.h"
#include "platform/ambrel/TAbstractPreset.h"

class TFtpConfig : public TAbstractPreset
{
public:
  TFtpConfig();
  TFtpConfig(TFtpConfig const& other) = default;
  TFtpConfig& operator=(TFtpConfig const& other) = default;
  ~TFtpConfig() override;

  // Non-zero when any of the five texts (byte for byte) or the passive flag differs.
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override;
  TAbstractPreset* CreateDefault() const override;
  bool ResetToDefaults() override;
  // Complete for publishing: host, user name, password, feed file name and web address all set.
  bool IsValid() const override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  TString<char> m_host;
  TString<char> m_userName;
  TString<char> m_password;
  TString<char> m_fileName;
  TString<char> m_url;
  bool m_passiveMode = true;
};
