// The stored forms of the montage's records judged by outside tools: zlib's CRC-32 (through python3)
// over the binary form's bytes 12 to the end equals the checksum the writer stores at byte 4, and
// xmllint finds the XML form well-formed, for the global options, a media file entry, a track and a
// clip.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "support/PresetStreams.h"

#include "core/files/TTaggedOutputStream.h"

#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace
{
QByteArray Write(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

// zlib.crc32 of python3 over the bytes from 12 on; -1 when python3 gave no answer.
qint64 PythonCrc(QByteArray const& bytes)
{
  QProcess python;
  python.start("python3", {"-c", "import sys, zlib; print(zlib.crc32(sys.stdin.buffer.read()[12:]))"});
  python.write(bytes);
  python.closeWriteChannel();
  if (!python.waitForFinished(60000) || python.exitCode() != 0)
    return -1;
  bool ok = false;
  qint64 const crc = python.readAllStandardOutput().trimmed().toLongLong(&ok);
  return ok ? crc : -1;
}
} // namespace

TEST(MontageRecordForms, OutsideToolsAcceptWhatTheRecordsWrite)
{
  TMediaFileEntry entry;
  entry.m_reference.SetFileSpec(TFileName(QString("/music/a.wav")), TSamplePattern());
  entry.m_reference.m_uid = 3;
  TAudioTrack track;
  track.m_name = QString::fromUtf8("Spur <1> & \xc3\xa9");
  TClip clip;
  clip.m_name = QString::fromUtf8("Klang ]]> <2> \xc3\xa9");
  clip.m_comment = "a & b";
  struct
  {
    char const* what;
    std::function<void(TTaggedOutputStream&)> write;
  } const records[] = {
      {"options",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup const group(out, "AudioMontageMain");
         WriteGlobalMontageOptions(out);
       }},
      {"entry",
       [&](TTaggedOutputStream& out) { entry.WriteState(out, "ss", 0, TFileName(QString("/music/m.mon"))); }},
      {"track", [&](TTaggedOutputStream& out) { track.WriteState(out, "tr", 0); }},
      {"clip", [&](TTaggedOutputStream& out) { clip.WriteState(out, "ac", 0); }},
  };
  for (auto const& r : records)
  {
    QByteArray const binary = Write(ETaggedMode, r.write);
    ASSERT_GT(binary.size(), 12) << r.what;
    EXPECT_EQ(PythonCrc(binary), qFromLittleEndian<quint32>(binary.constData() + 4)) << r.what;
    EXPECT_EQ(XmlLintVerdict(Write(EXmlMode, r.write)), QString()) << r.what;
  }
}
