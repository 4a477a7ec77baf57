// The marker file beside an audio file: its exact text, reading it back (old "Name" keys, CD-track
// markers, damage), writing and removing it; and the tagged-stream form of a list.
#include "source/markers/MarkerFile.h"
#include "core/files/TConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A file that cannot be opened gives an empty array, just as an empty file does. The exact
// comparison of the text below fails in both cases.
QByteArray ReadAll(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT leaves only this helper, so a test that calls it goes on after a failed open. The
// QFile closes when it goes out of scope, which puts the bytes on disk before the caller loads
// them.
void WriteAll(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}
} // namespace

// Only an extension of the file name itself is replaced: the dot in the folder "/x.y" is left
// alone and ".mrk" is appended. An empty path stays empty, the form a list has when it is saved to
// a config only.
TEST(MarkerFile, NameBesideTheAudioFile)
{
  EXPECT_EQ(MarkerFileNameFor("/x/a.wav"), "/x/a.mrk");
  EXPECT_EQ(MarkerFileNameFor("/x.y/a"), "/x.y/a.mrk");
  EXPECT_EQ(MarkerFileNameFor(""), "");
}

TEST(MarkerFile, ExactTextAndReadingBack)
{
  QTemporaryDir dir;
  QString const audio = dir.filePath("a.wav");
  TMarkerSequence list;
  list.Insert(new TMarker(1000, "Intro", QString(), EMarkerGeneric, EMarkerAddedLast, 0));
  // A temporary marker is left out of the file and uses up no group number: the Loop Start after
  // it becomes "Marker2", not "Marker3".
  list.Insert(new TMarker(2000, "scratch", QString(), EMarkerTemporary, 0, 0));
  // An empty name is stored as "*" and read back as empty, so the file can tell it from a missing
  // value.
  list.Insert(new TMarker(44100, QString(), QString(), EMarkerLoopStart, 0, 0));
  ASSERT_TRUE(SaveMarkerFileFor(&list, audio, true, false, nullptr));
  // The config text writes an empty value as its bare name.
  QByteArray const text = ReadAll(dir.filePath("a.mrk"));
  // The text is compared byte for byte, with CRLF ends and tab indents. The first group carries no
  // number, the next is "Marker2". "Intro" was made with EMarkerAddedLast, yet its Flags are 0, so
  // that flag is not stored.
  EXPECT_EQ(text,
            QByteArray("Markers\r\n{\r\n"
                       "\tMarker\r\n\t{\r\n"
                       "\t\tName8=Intro\r\n\t\tComment8\r\n\t\tPos=1000\r\n\t\tType=0\r\n\t\tFlags=0\r\n"
                       "\t\tExtra=0\r\n\t}\r\n"
                       "\tMarker2\r\n\t{\r\n"
                       "\t\tName8=*\r\n\t\tComment8\r\n\t\tPos=44100\r\n\t\tType=6\r\n\t\tFlags=0\r\n"
                       "\t\tExtra=0\r\n\t}\r\n"
                       "}\r\n"));

  TMarkerSequence back;
  ASSERT_TRUE(LoadMarkerFileFor(audio, back, nullptr));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.At(0)->GetName(), "Intro");
  EXPECT_EQ(back.At(1)->GetName(), "");
  EXPECT_EQ(back.At(1)->GetPosition(), 44100);
  EXPECT_EQ(back.At(1)->GetType(), EMarkerLoopStart);
}

// Group names do not matter to the reader: "Any" is read like "Marker1". Marker3 has an unknown
// type, 99, and comes back as Generic. It sorts behind the track start at 0, so its position of -5
// is not kept. Marker4 stands behind the loose value and is not reached, which leaves three
// markers.
TEST(MarkerFile, OldNamesCdMarkersAndDamage)
{
  QTemporaryDir dir;
  QString const audio = dir.filePath("b.wav");
  WriteAll(dir.filePath("b.mrk"), "Markers\r\n{\r\n"
                                  "\tAny\r\n\t{\r\n\t\tName=Old\r\n\t\tPos=10\r\n\t}\r\n"
                                  "\tMarker1\r\n\t{\r\n\t\tName8=Track\r\n\t\tPos=0\r\n\t\tType=2\r\n\t}\r\n"
                                  "\tMarker2\r\n\t{\r\n\t\tName8=Again\r\n\t\tPos=0\r\n\t\tType=2\r\n\t}\r\n"
                                  "\tMarker3\r\n\t{\r\n\t\tName8=*\r\n\t\tPos=-5\r\n\t\tType=99\r\n\t}\r\n"
                                  "\tLoose=1\r\n"
                                  "\tMarker4\r\n\t{\r\n\t\tPos=70\r\n\t}\r\n"
                                  "}\r\n");
  TMarkerSequence back;
  ASSERT_TRUE(LoadMarkerFileFor(audio, back, nullptr));
  // The walk stops at the first value; the duplicate CD Track Start is dropped.
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.At(0)->GetPosition(), 0);
  EXPECT_EQ(back.At(0)->GetType(), EMarkerCdTrackStart);
  EXPECT_EQ(back.At(0)->GetName(), "Track");
  EXPECT_EQ(back.At(1)->GetType(), EMarkerGeneric);
  // "Old" was the first group in the file but is last here, because the list orders by position
  // (10) and not by the order of reading.
  EXPECT_EQ(back.At(2)->GetName(), "Old");

  // A load that finds no marker file returns false and must leave the markers already in the list.
  TMarkerSequence untouched;
  untouched.Insert(new TMarker(5, "keep", QString(), 0, 0, 0));
  EXPECT_FALSE(LoadMarkerFileFor(dir.filePath("none.wav"), untouched, nullptr));
  EXPECT_EQ(untouched.GetCount(), 1);
}

TEST(MarkerFile, WritingRulesAndRemoval)
{
  QTemporaryDir dir;
  QString const audio = dir.filePath("c.wav");
  QString const mrk = dir.filePath("c.mrk");
  TMarkerSequence list;
  list.Insert(new TMarker(5, "m", QString(), 0, 0, 0));

  // The third argument forces the write. Without it, a list with no unsaved change counts as
  // saved: the call succeeds and touches no file.
  EXPECT_TRUE(SaveMarkerFileFor(&list, audio, false, false, nullptr));
  EXPECT_FALSE(QFile::exists(mrk)) << "unchanged lists are not written";
  list.SetChangedSinceSaved(true);
  EXPECT_TRUE(SaveMarkerFileFor(&list, audio, false, false, nullptr));
  EXPECT_TRUE(QFile::exists(mrk));
  // A successful write clears the changed mark, so a second unforced save would have nothing to
  // do.
  EXPECT_FALSE(list.HasChangedSinceSaved());

  // With the option off, the marker file is neither written nor removed, even for an empty list
  // and a forced save. The option is global, so it is set back before the next step.
  g_waveDocumentOptions.writeMrkMarkers = false;
  list.DeleteAll();
  EXPECT_TRUE(SaveMarkerFileFor(&list, audio, true, true, nullptr));
  EXPECT_TRUE(QFile::exists(mrk));
  g_waveDocumentOptions.writeMrkMarkers = true;

  // An empty list removes its marker file instead of writing an empty one. The repeat shows that a
  // file already gone counts as success too.
  EXPECT_TRUE(SaveMarkerFileFor(&list, audio, true, true, nullptr));
  EXPECT_FALSE(QFile::exists(mrk));
  EXPECT_TRUE(SaveMarkerFileFor(&list, audio, true, true, nullptr));
  EXPECT_FALSE(QFile::exists(mrk));

  // Into a config only: no file, and an empty list empties the config.
  TConfig config("Markers", TConfig::ERepeatGroups);
  list.Insert(new TMarker(5, "m", QString(), 0, 0, 0));
  EXPECT_TRUE(SaveMarkerFileFor(&list, QString(), true, true, &config));
  EXPECT_EQ(config.GetRoot().GetNumChildren(), 1);
  list.DeleteAll();
  EXPECT_TRUE(SaveMarkerFileFor(&list, QString(), true, false, &config));
  EXPECT_EQ(config.GetRoot().GetNumChildren(), 0);
}

TEST(MarkerFile, AFileThatCannotBeWrittenIsToldToTheUser)
{
  // The list is static so that the callback can reach it without a capture, and it is cleared
  // first because its contents outlive one run of the test.
  static QStringList s_warnings;
  s_warnings.clear();
  SetWarnUserCallback([](TException const& exception, bool)
                      { s_warnings << QString::fromUtf16(exception.GetMessage()); });
  QTemporaryDir dir;
  // A folder holds the marker file's name: no file can be written there.
  ASSERT_TRUE(QDir(dir.path()).mkdir("d.mrk"));
  TMarkerSequence list;
  list.Insert(new TMarker(5, "m", QString(), 0, 0, 0));
  list.SetChangedSinceSaved(true);
  EXPECT_FALSE(SaveMarkerFileFor(&list, dir.filePath("d.wav"), true, false, nullptr));
  // The callback is taken off again so that warnings from later tests do not land in this list.
  SetWarnUserCallback(nullptr);
  EXPECT_EQ(s_warnings.size(), 1);
  // After a failed write the list keeps its changed mark, so a later unforced save tries again.
  EXPECT_TRUE(list.HasChangedSinceSaved());
}

TEST(MarkerFile, TaggedStreamForm)
{
  TMarkerSequence list;
  list.Insert(new TMarker(100, "a|b", "c", EMarkerLoopStart, EMarkerLocked, 3));
  list.Insert(new TMarker(900, "end", QString(), EMarkerLoopEnd, 0, -1));
  // 0xC0 is bit 6 plus bit 7 (64 + 128), the Loop Start and Loop End types.
  list.SetVisibleTypes(0xC0);
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  list.WriteState(out, "ma", 0);
  QByteArray const bytes = out.GetAsByteArray();

  TTaggedInputStream in(ETaggedMode, bytes, ENoChecksum, EAutoDeleteItems, ENoException);
  TMarkerSequence back;
  ASSERT_TRUE(back.RestoreState(in, "ma", 0));
  EXPECT_TRUE(back.IsEqualTo(list));
  EXPECT_EQ(back.GetVisibleTypes(), 0xC0u);
  // Ids are not part of the stored form: the restored markers equal the originals in content but
  // have ids of their own.
  EXPECT_FALSE(back.HasSameIds(list));
  // No UpdateRegions call is needed here, since restoring also fills the cached regions: the pair
  // 100 and 900 gives one loop.
  EXPECT_EQ(back.GetCachedRegions(TMarkerSequence::ELoops).size(), 1);

  TMarkerSequence missing;
  EXPECT_FALSE(missing.RestoreState(in, "zz", 0));
}
