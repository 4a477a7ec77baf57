// A preset through the tagged stream in memory and back, in the binary and the XML form, and
// xmllint's verdict on an XML form. Main thread.
#pragma once

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAbstractPreset.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

inline QByteArray WritePreset(TAbstractPreset const& preset, EStreamMode mode, char const* group = "Preset")
{
  TTaggedOutputStream out(mode, "Preset", EAutoDeleteItems);
  preset.WriteState(out, 0, group, 0);
  return out.GetAsByteArray();
}

inline bool ReadPreset(TAbstractPreset& preset, EStreamMode mode, QByteArray const& bytes,
                       char const* group = "Preset")
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return preset.RestoreState(in, 0, group, 0);
}

// Empty when xmllint finds the bytes well-formed.
inline QString XmlLintVerdict(QByteArray const& bytes)
{
  QTemporaryDir dir;
  QString const path = dir.filePath("preset.xml");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    return "not written";
  file.close();
  QProcess lint;
  lint.start("xmllint", {"--noout", path});
  if (!lint.waitForFinished(60000))
    return "xmllint did not finish";
  return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAllStandardError()) + "!";
}
