// An audio file document over a real Wave file, with the process-wide segments.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/RenderedFileRefresh.h"
#include "source/documents/TWave.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// A 16-bit stereo 44100 Hz Wave file of the frames, all zero.
void WriteWave(QString const& path, uint32_t frames)
{
  // One frame is two channels of two bytes.
  uint32_t const data = frames * 4;
  QByteArray bytes("RIFF");
  auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<char const*>(&v), 4); };
  auto put16 = [&](uint16_t v) { bytes.append(reinterpret_cast<char const*>(&v), 2); };
  // The RIFF size leaves out its own first 8 bytes: 4 for the form type, 24 for the format chunk
  // and 8 for the data chunk's head make 36. With 44100 frames that is 36 + 176400 = 176436.
  put32(36 + data);
  bytes.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(2);
  put32(44100);
  put32(44100 * 4);
  put16(4);
  put16(16);
  bytes.append("data");
  put32(data);
  bytes.append(QByteArray(int(data), '\0'));
  QFile file(path);
  // A failed assertion leaves only this helper, not the calling test; it also requires that the
  // function returns void.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}
} // namespace

TEST(WaveFileDocumentTest, OpenEditRememberAndClose)
{
  ASSERT_NE(GetSegmentFactory(), nullptr);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TFileName const name(folder.filePath("take.wav"));
  WriteWave(name.qString(), 44100);

  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(name, &isNew, false);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetNumFrames(), 44100);

  auto document = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
  EXPECT_EQ(document->GetFileName(0).qString(), name.qString());
  EXPECT_TRUE(document->IsAttachedTo(name) || !file->GetFile());
  EXPECT_EQ(document->GetLength(), 44100);
  EXPECT_EQ(document->m_channelCount, 2);
  EXPECT_TRUE(document->UsesAudioFile(file));

  // The file's records, size, date and names.
  ASSERT_GE(file->GetWaveFormatRecord().size(), 16);
  // The channel count is the second 16-bit field of the format record.
  EXPECT_EQ(Riff::ReadU16(file->GetWaveFormatRecord().constData() + 2), 2);
  EXPECT_EQ(document->GetFileType().type, EFileTypeWave);
  // The 44 bytes in front of the samples plus four for each frame.
  EXPECT_EQ(document->GetFileSize(), 44 + 44100 * 4);
  ASSERT_TRUE(document->GetFileDateTime().isValid());
  // A tolerance of one second allows for a date kept more coarsely than the file system's.
  EXPECT_LE(std::abs(document->GetFileDateTime().secsTo(QFileInfo(name.qString()).lastModified())), 1);
  TFileName first;
  // Starts with a name so that the check below shows it being emptied: a document over one file
  // has no second name.
  TFileName second(QString("/x"));
  QString compact;
  document->GetFileNames(&first, &second, nullptr, &compact);
  EXPECT_EQ(first.qString(), name.qString());
  EXPECT_TRUE(second.IsEmpty());
  EXPECT_TRUE(compact.startsWith(name.qString())) << compact.toStdString();
  EXPECT_FALSE(document->IsFileLess());

  // Selection and cursor.
  document->SelectRange(1000, 1999, 2, true, true);
  document->MoveCursorToSelectionEnd(nullptr);
  // The selection includes its last frame, 1999, so its end is the frame behind it.
  EXPECT_EQ(document->GetCursorPosition(), 2000);

  // A removed range put back gives the same segments.
  auto before = std::make_unique<QVector<TVirtualWave>>(document->GetChannels());
  document->Lock();
  for (TVirtualWave& channel : document->GetChannels())
  {
    // Taking out the middle leaves two segments, frames 0 to 999 and the part that began at 2000.
    // Inserting the cut at 1000 must restore what the copy taken above holds, not merely the same
    // length.
    TVirtualAudioFile* cut = channel.CutRange(1000, 1999);
    EXPECT_EQ(channel.GetCount(), 2);
    channel.InsertFile(cut, 1000);
  }
  document->Unlock();
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(document->GetChannels()[c].IsEqual((*before)[c]));
  EXPECT_EQ(document->GetHintAboutChangedState(), QString());
  // The copies count uses of the file too.
  before.reset();

  // Its memento through a stream and back.
  TWaveMementoRef const memento = document->GrabMemento();
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  memento->WriteState(out, 0, "doc", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TWaveMementoRef const read(new TWaveMemento);
  ASSERT_TRUE(read->RestoreState(in, 0, "doc", 0));
  // Changes both the range and the edit channels, so the values checked after applying the memento
  // can only come from it.
  document->SelectRange(0, 9, 3, false, false);
  EXPECT_TRUE(document->ApplyMemento(read));
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(1000), frame_t(1999)));
  EXPECT_EQ(document->GetRawEditChannels(), 2u);
  EXPECT_EQ(document->GetCursorPosition(), 2000);

  // Closing gives the file up; the main thread deletes it.
  document.reset();
  EXPECT_TRUE(file->IsCondemned());
  DeleteAudioFilesMarkedForDeletion();
  EXPECT_FALSE(TAudioFile::IsListed(file));
}

TEST(WaveFileDocumentTest, ARenderedFileIsReadAgainFromDisk)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TFileName const name(folder.filePath("mix.wav"));
  WriteWave(name.qString(), 1000);
  TDocManager manager;
  // The manager is a local object; its pointer is taken back below before it goes out of scope,
  // and after the document is closed.
  SetApplicationDocManager(&manager);
  bool isNew = false;
  TAudioFile* const first = GetOrOpenAudioFile(name, &isNew, false);
  ASSERT_NE(first, nullptr);
  auto document = std::make_unique<TWave>(first, TFileName(), true, TWaveMementoRef());
  // Overwrites the file on disk while the document still has the 1000-frame version open.
  WriteWave(name.qString(), 3000);
  RefreshDocumentsOfRenderedFile(name);
  EXPECT_EQ(document->GetLength(), 3000);
  // The refresh gives the document a new audio file object instead of updating the old one, which
  // is then condemned like that of a closed document.
  EXPECT_NE(document->GetAudioFile(0), first);
  EXPECT_TRUE(first->IsCondemned());
  document.reset();
  SetApplicationDocManager(nullptr);
  DeleteAudioFilesMarkedForDeletion();
  EXPECT_FALSE(TAudioFile::IsListed(first));
}
