// The authorities and server certificates of the HTTPS tests, made with openssl req in a folder of
// their own: the trusted "ca" and the "rogue" authority; "localhost" and "otherhost" from ca, and
// "rogue-localhost" for localhost from rogue. Each is a .pem with its .key beside it.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace Tolvarine
{
// Runs openssl in the given folder, so relative file names land there. A program that cannot
// start, runs past 30 s, crashes or returns a code other than 0 gives false and a test failure
// with its output; MergedChannels puts the error text into that output.
inline bool RunOpenssl(QStringList const& arguments, QString const& folder)
{
  QProcess openssl;
  openssl.setWorkingDirectory(folder);
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start(QStringLiteral("openssl"), arguments);
  bool const done = openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
                    openssl.exitCode() == 0;
  if (!done)
    ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": "
                  << openssl.readAll().toStdString();
  return done;
}

class TTestAuthority
{
public:
  // The authorities come first, since their keys sign the server certificates. A failed run
  // returns at once and leaves m_made false, so later steps do not work with missing files.
  TTestAuthority()
  {
    QString const folder = m_folder.path();
    for (char const* authority : {"ca", "rogue"})
      if (!RunOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", QStringLiteral("%1.key").arg(authority), "-out",
                       QStringLiteral("%1.pem").arg(authority), "-days", "2", "-subj",
                       QStringLiteral("/CN=Varnelo test %1").arg(authority), "-addext",
                       "basicConstraints=critical,CA:TRUE", "-addext",
                       "keyUsage=critical,keyCertSign,cRLSign"},
                      folder))
        return;
    struct
    {
      // The name is the stem of the files, the host is what the certificate claims; they differ
      // for "rogue-localhost", which claims localhost.
      char const* name;
      char const* host;
      char const* authority;
    } const servers[] = {{"localhost", "localhost", "ca"},
                         {"otherhost", "otherhost", "ca"},
                         {"rogue-localhost", "localhost", "rogue"}};
    for (auto const& server : servers)
    {
      QString const name = QString::fromLatin1(server.name);
      QString const authority = QString::fromLatin1(server.authority);
      // Two runs for each server: the first makes the key and a request, the second signs that
      // request with the authority's key. With "-copy_extensions none" nothing is taken over from
      // the request's extensions, and subjectAltName holds the host that clients compare.
      if (!RunOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", name + ".key", "-out", name + ".csr", "-subj",
                       QStringLiteral("/CN=%1").arg(server.host)},
                      folder) ||
          !RunOpenssl({"req", "-x509", "-in", name + ".csr", "-CA", authority + ".pem", "-CAkey",
                       authority + ".key", "-out", name + ".pem", "-days", "2", "-copy_extensions", "none",
                       "-addext", QStringLiteral("subjectAltName=DNS:%1").arg(server.host), "-addext",
                       "basicConstraints=CA:FALSE"},
                      folder))
        return;
    }
    m_made = true;
  }

  bool Made() const { return m_made; }
  std::string Path(char const* file) const { return QDir(m_folder.path()).filePath(file).toStdString(); }
  QStringList ServerOptions(char const* name) const
  {
    return {"--tls", QString::fromStdString(Path((std::string(name) + ".pem").c_str())),
            QString::fromStdString(Path((std::string(name) + ".key").c_str()))};
  }

private:
  // The folder is removed with this object, so the paths from Path and ServerOptions are good only
  // during its life.
  QTemporaryDir m_folder;
  bool m_made = false;
};
} // namespace Tolvarine
