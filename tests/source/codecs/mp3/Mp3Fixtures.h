// MP3 fixtures made by the reference tools (sox makes the signal, lame encodes it, mutagen tags it)
// and ID3 bytes built by hand from the tag layout.
#pragma once

#include "tests/source/codecs/Mp3Judges.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// mutagen and numpy are Debian's, for Debian's python.
inline QString SystemPython()
{
  return QStringLiteral("/usr/bin/python3");
}

inline bool HasPythonModule(char const* module)
{
  return ToolSucceeds(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import ") + module});
}

// What the program wrote to its standard output; a failure fails the calling test.
inline QByteArray ToolOutput(QString const& program, QStringList const& arguments)
{
  QProcess process;
  process.start(program, arguments);
  bool const ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
  QByteArray const said = process.readAllStandardOutput();
  if (!ok)
    ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                  << process.readAllStandardError().toStdString();
  return said;
}

// A sine of the seconds at the rate and channel count, as a 16-bit Wave file.
inline bool MakeSine(QString const& wave, int rate, int channels, double seconds)
{
  return ToolSucceeds(QStringLiteral("sox"),
                      {"-R", "-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16",
                       wave, "synth", QString::number(seconds), "sine", "440", "gain", "-6"});
}

// lame over the Wave file with the options given; no tags of its own.
inline bool LameEncode(QString const& wave, QString const& mp3, QStringList const& options)
{
  return ToolSucceeds(QStringLiteral("lame"), QStringList{"--quiet"} + options + QStringList{wave, mp3});
}

// An ID3v2.3 tag holding one "TIT2" frame with the title.
inline QByteArray Id3v23Tag(QByteArray const& title)
{
  QByteArray frame("TIT2");
  QByteArray const body = QByteArray(1, '\0') + title;
  for (int shift : {24, 16, 8, 0})
    frame += char((body.size() >> shift) & 0xFF);
  frame += QByteArray(2, '\0') + body;
  QByteArray tag("ID3\x03\x00\x00", 6);
  int const size = frame.size();
  for (int shift : {21, 14, 7, 0})
    tag += char((size >> shift) & 0x7F);
  return tag + frame;
}

// An ID3v1 record with the title.
inline QByteArray Id3v1Record(QByteArray const& title)
{
  QByteArray record("TAG");
  record += title.left(30).leftJustified(30, '\0');
  record += QByteArray(128 - 3 - 30 - 1, '\0');
  record += char(255);
  return record;
}
