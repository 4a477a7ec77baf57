// The sequencer project of an audio file document, read from the vendor section of its iXML chunk.
#include "source/documents/SequencerProjectInfo.h"

#include "source/audiofile/RiffChunk.h"
#include "source/documents/support/WaveFixture.h"

namespace
{
// Wraps the attributes in the vendor section that the reader looks for inside the iXML document.
QByteArray Ixml(QByteArray const& attributes)
{
  return "<BWFXML><TOLVARINE><ATTR_LIST>" + attributes + "</ATTR_LIST></TOLVARINE></BWFXML>";
}
// Makes one name and value pair. The text goes in unescaped, so it must not contain XML markup
// characters.
QByteArray Attr(QByteArray const& name, QByteArray const& value)
{
  return "<ATTR><NAME>" + name + "</NAME><VALUE>" + value + "</VALUE></ATTR>";
}

class SequencerProjectInfoTest : public WaveFixture
{
};

// Each case gets its own file and document, since the result is kept after the first call. The
// cases show that a start time in exponent form is understood, that a length counts even without a
// path, and that the same chunk is ignored in an AIFF file.
TEST_F(SequencerProjectInfoTest, ReadsTheProjectOnceFromTheVendorSection)
{
  struct Case
  {
    char const* what;
    int fileType;
    QByteArray ixml;
    QString path;
    double cursor;
    double length;
  } const cases[] = {
      {"a project asset", EFileTypeWave,
       Ixml(Attr("ZIDProjectPath", "/projects/song.seq") + Attr("ZIDAssetStartTime", "1.5e3") +
            Attr("ZIDAssetLength", "44100")),
       QStringLiteral("/projects/song.seq"), 1500, 44100},
      {"numbers without a path", EFileTypeIxmlPcm, Ixml(Attr("ZIDAssetLength", "12")), QString(), 0, 12},
      {"no vendor section", EFileTypeWave, "<BWFXML><PROJECT>x</PROJECT></BWFXML>", QString(), 0, 0},
      {"no iXML", EFileTypeWave, QByteArray(), QString(), 0, 0},
      {"an AIFF file", EFileTypeAiff, Ixml(Attr("ZIDProjectPath", "/projects/song.seq")), QString(), 0, 0},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TAudioFile* const file = NewFile(100);
    file->SetFileTypeAndKind(c.fileType, c.fileType);
    if (!c.ixml.isEmpty())
      file->SetMetaDataBlock(ChunkBytes(Riff::FourCC("iXML"), c.ixml));
    documents.push_back(std::make_unique<TWave>(file));
    TWave& document = *documents.back();

    TSequencerProjectInfo const first = GetSequencerProjectInfo(document);
    // The path object exists even when no project was found. It is then empty, and the next line
    // relies on being able to dereference it.
    ASSERT_TRUE(first.projectPath);
    EXPECT_EQ(first.projectPath->qString(), c.path);
    EXPECT_EQ(first.cursor, c.cursor);
    EXPECT_EQ(first.length, c.length);
    EXPECT_EQ(HasSequencerProject(document), !c.path.isEmpty());

    // Read once: a changed chunk is not looked at again, and the path is shared.
    file->SetMetaDataBlock(ChunkBytes(Riff::FourCC("iXML"), Ixml(Attr("ZIDProjectPath", "/other"))));
    // The new chunk names another path and has no length, so a second parse would show in both
    // checks. Comparing the pointers proves that the path is shared rather than merely equal.
    TSequencerProjectInfo const again = GetSequencerProjectInfo(document);
    EXPECT_EQ(again.projectPath, first.projectPath);
    EXPECT_EQ(again.length, c.length);
  }
}
} // namespace
