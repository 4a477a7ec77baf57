// The machine-wide application support folder: the folder all users of the machine share for support
// files (not the user's own). On Linux the first entry of XDG_DATA_DIRS ("/usr/local/share" when
// unset or empty); the program's own is that folder with "varnelo" appended, and other programs of
// the maker (the upload application) sit below the folder itself. Looked up once per process, never
// created; the empty text when the folder is missing or its path does not fit 2047 UTF-8 bytes.
// Any thread: the first call runs the lookup, concurrent first callers wait for it.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdlib>

// The lookup itself, for a domain and a four-character folder type, with a subfolder appended (none:
// the folder itself); only the local domain's application support folder (-32765, 'asup') exists here.
inline QString LookUpApplicationSupportFolder(int16_t domain, uint32_t folderType,
                                              QString const& subfolder = QStringLiteral("varnelo"))
{
  if (domain != -32765 || folderType != 0x61737570)
    return {};
  QByteArray dirs = qgetenv("XDG_DATA_DIRS");
  int const colon = dirs.indexOf(':');
  if (colon >= 0)
    dirs.truncate(colon);
  QString const base = dirs.isEmpty() ? QStringLiteral("/usr/local/share") : QString::fromLocal8Bit(dirs);
  QString const path = subfolder.isEmpty() ? base : base + QLatin1Char('/') + subfolder;
  // The path with its terminating zero fits the 2048-byte buffer of the folder services.
  if (path.toUtf8().size() > 2047 || !QFileInfo(path).isDir())
    return {};
  return path.normalized(QString::NormalizationForm_C);
}

// The machine-wide folder itself, for the maker's other programs.
inline QString LocalApplicationSupportPath()
{
  static QString const folder = LookUpApplicationSupportFolder(-32765, 0x61737570, QString());
  return folder;
}
