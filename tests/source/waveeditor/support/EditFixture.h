// Documents over sox-made 24-bit Wave files for the editing tests, their samples read back through the
// document, sox-built references, and a recorder of the messages the edits show. Main thread.
#pragma once

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/support/SoxWave.h"
#include "support/SoxRead.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// Planar float samples, one vector per channel.
using TPlanar = std::vector<std::vector<float>>;

class EditFixture : public ::testing::Test
{
protected:
  EditFixture()
  {
    s_messages.clear();
    s_answer = true;
    SetMessCallbacks(RecordOk, AnswerOkCancel, nullptr);
    SetMessYesNoCallback(AnswerYesNo);
    SetWarnUserCallback(RecordWarning);
  }
  ~EditFixture() override
  {
    SetMessCallbacks(nullptr, nullptr, nullptr);
    SetMessYesNoCallback(nullptr);
    SetWarnUserCallback(nullptr);
  }

  // The audio clipboard and the documents kept by Open go; then their audio files.
  void TearDown() override
  {
    FreeAudioClipboard();
    m_documents.clear();
    DeleteCondemnedAudioFiles();
  }

  QString Path(QString const& name) const { return m_dir.filePath(name); }

  // A document over the file, kept until the end of the test.
  TWave& Open(QString const& path)
  {
    m_documents.push_back(OpenDocument(path));
    EXPECT_TRUE(m_documents.back());
    return *m_documents.back();
  }
  // A document made elsewhere, kept the same way.
  TWave& Keep(TWave* document)
  {
    EXPECT_TRUE(document);
    m_documents.emplace_back(document);
    return *m_documents.back();
  }

  // sox -n <name> with the effects, 24 bit, 44100 Hz, of the channels.
  QString Synth(QString const& name, QStringList const& effects, int channels = 1, int rate = 44100)
  {
    QString const path = Path(name);
    EXPECT_TRUE(RunTool("sox", QStringList{"-r", QString::number(rate), "-n", "-b", "24", "-c",
                                           QString::number(channels), path}
                                   << effects)
                    .Ok());
    return path;
  }
  // sox <input> <name> <effects>.
  QString Sox(QString const& input, QString const& name, QStringList const& effects)
  {
    QString const path = Path(name);
    EXPECT_TRUE(RunTool("sox", QStringList{input, "-b", "24", path} << effects).Ok());
    return path;
  }
  // sox with the whole argument list, output named last.
  QString SoxRaw(QStringList const& arguments)
  {
    EXPECT_TRUE(RunTool("sox", arguments).Ok());
    return arguments.last();
  }

  // A stereo test file of frames frames: two different tones with a little noise-free ramp.
  QString StereoSource(int frames, QString const& name = "in.wav")
  {
    return Synth(name, {"synth", QString("%1s").arg(frames), "sine", "440", "sine", "1000", "vol", "0.5"}, 2);
  }

  static TPlanar FileSamples(QString const& path)
  {
    TToolRun const tool = RunTool("sox", {path, "-t", "f32", "-"});
    EXPECT_TRUE(tool.Ok());
    QByteArray const& out = tool.out;
    int const channels = Soxi("-c", path).toInt();
    TPlanar planar(static_cast<size_t>(channels));
    size_t const frames = channels ? size_t(out.size()) / 4 / size_t(channels) : 0;
    for (auto& channel : planar)
      channel.resize(frames);
    float const* const data = reinterpret_cast<float const*>(out.constData());
    for (size_t f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c)
        planar[size_t(c)][f] = data[f * size_t(channels) + size_t(c)];
    return planar;
  }

  static TPlanar DocumentSamples(TWave& document)
  {
    int const channels = int(document.m_channelCount);
    frame_t const length = document.GetLength();
    TPlanar planar(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(length)));
    std::vector<float*> rows;
    for (auto& channel : planar)
      rows.push_back(channel.data());
    uint64_t const mask = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
    if (length > 0)
    {
      EXPECT_EQ(ReadThroughCollector(document, rows.data(), 0, length, mask, TSampleReadOptions(), 0),
                length);
    }
    return planar;
  }

  // The positions of the document's markers, in order.
  static std::vector<frame_t> Markers(TWave& document)
  {
    std::vector<frame_t> positions;
    for (TMarker const* marker : document.GetWaveMarkers())
      positions.push_back(marker->GetPosition());
    return positions;
  }

  // The samples with frames [from, to) taken out of every channel.
  static TPlanar WithoutFrames(TPlanar planar, size_t from, size_t to)
  {
    for (auto& channel : planar)
      channel.erase(channel.begin() + long(from), channel.begin() + long(to));
    return planar;
  }

  // Sample for sample (bit for bit unless only the values count, or within a tolerance above 0), with
  // the first difference named.
  static ::testing::AssertionResult SameSamples(TPlanar const& actual, TPlanar const& expected,
                                                bool bits = true, float tolerance = 0)
  {
    if (actual.size() != expected.size())
      return ::testing::AssertionFailure() << "channels " << actual.size() << " != " << expected.size();
    for (size_t c = 0; c < actual.size(); ++c)
    {
      if (actual[c].size() != expected[c].size())
        return ::testing::AssertionFailure()
               << "channel " << c << " frames " << actual[c].size() << " != " << expected[c].size();
      for (size_t f = 0; f < actual[c].size(); ++f)
        if (tolerance > 0 ? std::fabs(actual[c][f] - expected[c][f]) > tolerance
            : bits        ? std::memcmp(&actual[c][f], &expected[c][f], sizeof(float)) != 0
                          : actual[c][f] != expected[c][f])
          return ::testing::AssertionFailure()
                 << "channel " << c << " frame " << f << ": " << actual[c][f] << " != " << expected[c][f];
    }
    return ::testing::AssertionSuccess();
  }

  // The document saved as a copy in a 24-bit Wave file of that name (the document stays on its file).
  QString SaveCopy(TWave& document, QString const& name)
  {
    TAudioFileFormatConfig format;
    format.m_fileType = format.m_formatKind = EFileTypeWave;
    format.m_resolution = 24;
    format.m_channelMode = EChannelMatchInput;
    format.m_metaDataMode = 0;
    TFileName target(Path(name));
    TSaveMode mode(4);
    EXPECT_TRUE(document.SaveToFile(nullptr, &format, target, mode, QString()));
    return target.qString();
  }

  // What python3 finds in a Wave file: the sample offsets of its "cue " points, ascending, and the
  // first and last frame of each "smpl" loop.
  struct TSavedMarks
  {
    std::vector<frame_t> cues;
    std::vector<std::pair<frame_t, frame_t>> loops;
  };
  static TSavedMarks ReadSavedMarks(QString const& path)
  {
    static constexpr char kScript[] = R"(import struct, sys
d=open(sys.argv[1],'rb').read(); p=12
while p+8<=len(d):
  i=d[p:p+4]; n=struct.unpack('<I',d[p+4:p+8])[0]; b=d[p+8:p+8+n]
  if i==b'cue ':
    k=struct.unpack('<I',b[:4])[0]
    print('cue', *sorted(struct.unpack('<I',b[24*j+24:24*j+28])[0] for j in range(k)))
  if i==b'smpl':
    for j in range(struct.unpack('<I',b[28:32])[0]):
      print('loop', *struct.unpack('<II',b[44+24*j:52+24*j]))
  p+=8+n+(n&1)
)";
    TToolRun const tool = RunTool("/usr/bin/python3", {"-c", kScript, path});
    EXPECT_TRUE(tool.Ok());
    QByteArray const& out = tool.out;
    TSavedMarks marks;
    for (QString const& line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts))
    {
      QStringList const words = line.split(' ', Qt::SkipEmptyParts);
      if (words.first() == "cue")
        for (int i = 1; i < words.size(); ++i)
          marks.cues.push_back(words[i].toLongLong());
      else if (words.first() == "loop" && words.size() == 3)
        marks.loops.emplace_back(words[1].toLongLong(), words[2].toLongLong());
    }
    return marks;
  }

  static void RecordOk(QString const& text, QString const&) { s_messages << text; }
  static bool AnswerOkCancel(QString const& text, QString const&)
  {
    s_messages << text;
    return s_answer;
  }
  static bool AnswerYesNo(QString const& text, QString const&)
  {
    s_messages << text;
    return s_answer;
  }
  static void RecordWarning(TException const& exception, bool)
  {
    s_messages << QString::fromUtf16(exception.GetMessage());
  }

  std::vector<std::unique_ptr<TWave>> m_documents;
  static inline QStringList s_messages;
  static inline bool s_answer = true;
  QTemporaryDir m_dir;
};
