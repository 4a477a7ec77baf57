// An audio clip shows the partner-sequencer mark exactly when its file's iXML names a project.
#include "source/montage/TClip.h"

#include "source/audiofile/RiffChunk.h"
#include "source/documents/TWave.h"
#include "source/documents/support/WaveFixture.h"

#include <gtest/gtest.h>

namespace
{
class ClipSequencerProjectTest : public WaveFixture
{
};

TEST_F(ClipSequencerProjectTest, AnAudioClipOfAProjectAssetSaysSo)
{
  // The second case has an attribute but no path, the third a path but another media type: both
  // the path and type 0 are needed.
  struct Case
  {
    char const* what;
    QByteArray ixml;
    int mediaType;
    bool expected;
  } const cases[] = {
      {"a project asset", "<ATTR><NAME>ZIDProjectPath</NAME><VALUE>/projects/song.seq</VALUE></ATTR>", 0,
       true},
      {"numbers without a path", "<ATTR><NAME>ZIDAssetLength</NAME><VALUE>12</VALUE></ATTR>", 0, false},
      {"a project asset on a video clip", "<ATTR><NAME>ZIDProjectPath</NAME><VALUE>/p.seq</VALUE></ATTR>", 2,
       false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TAudioFile* const file = NewFile(100);
    file->SetFileTypeAndKind(EFileTypeWave, EFileTypeWave);
    // Each fragment goes into the same surrounding XML, so the cases differ only in their
    // attribute and media type.
    file->SetMetaDataBlock(ChunkBytes(Riff::FourCC("iXML"), "<BWFXML><TOLVARINE><ATTR_LIST>" + c.ixml +
                                                                "</ATTR_LIST></TOLVARINE></BWFXML>"));
    // The document is kept in the fixture's list so that the media the clip points to stays alive.
    documents.push_back(std::make_unique<TWave>(file));
    TClip clip;
    clip.m_media = documents.back()->GetMedia();
    clip.m_mediaType = c.mediaType;
    EXPECT_EQ(clip.HasSequencerProject(), c.expected);
    // The media belongs to the document, so the clip drops its pointer before it is destroyed at
    // the end of the round.
    clip.m_media = nullptr;
  }
}
} // namespace
