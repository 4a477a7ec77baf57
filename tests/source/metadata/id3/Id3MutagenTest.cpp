// The ID3 codec against an independent reader and writer: mutagen reads every tag written here, and
// the tags it writes as ID3v2.3 and ID3v2.4 (with padding) read here with the same texts.
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace
{
// Finds the Python helper script beside this source file, so the test needs the source tree at run
// time. It asks for the application's directory, which requires a living QCoreApplication.
QString JudgeScript()
{
  QFileInfo file(QString::fromUtf8(__FILE__));
  // __FILE__ is relative when the compiler was given a relative path. It is then resolved against
  // the parent of the executable's directory, so the build directory has to lie one level below
  // the directory those paths start from.
  if (file.isRelative())
    file =
        QFileInfo(QDir(QCoreApplication::applicationDirPath() + "/..").filePath(QString::fromUtf8(__FILE__)));
  return file.absoluteDir().filePath("id3_judge.py");
}

// Runs the script to its end and returns what it printed. A failure is recorded without stopping
// the test: the caller gets an empty array, which parses to an empty JSON object, so its later
// expectations fail as well.
QByteArray RunJudge(QStringList const& arguments)
{
  // The system's interpreter: the distribution's mutagen package is installed for it.
  QString const python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
  QProcess process;
  process.start(python, QStringList{JudgeScript()} + arguments);
  // waitForFinished is false when the process could not start as well as when two minutes have
  // passed.
  if (!process.waitForFinished(120000) || process.exitCode() != 0)
  {
    ADD_FAILURE() << process.readAllStandardError().toStdString();
    return {};
  }
  return process.readAllStandardOutput();
}

// Encodes a 4x3 picture in the given format. The dimensions matter: the second test looks for
// "4x3" after decoding.
QByteArray ImageBytes(char const* format)
{
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  image.save(&buffer, format);
  return bytes;
}

// ASSERT_TRUE needs a function returning void, and a failure leaves this helper, not the calling
// test. The file is closed when the function returns, so the bytes are on disk before the script
// is started.
void WriteFile(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing key or a value that is no string gives an empty text, so an absent frame shows up as a
// failed comparison.
QString Text(QJsonObject const& frame, char const* key)
{
  return frame.value(key).toString();
}

// Flattens a frame map into texts that can be compared, a described frame as "mood=calm". Frames
// without text are dropped, because a parsed tag holds empty bodies for known ids it did not find.
QMultiMap<QByteArray, QString> Texts(TId3FrameMap const& frames)
{
  QMultiMap<QByteArray, QString> texts;
  for (auto it = frames.constBegin(); it != frames.constEnd(); ++it)
  {
    // Must be new for each frame: DecodeId3FrameText leaves it untouched for ids without a
    // description, so a shared variable would carry the previous frame's description along.
    QString description;
    QString const text = DecodeId3FrameText(it.key(), it.value(), &description);
    if (!text.isEmpty())
      texts.insert(it.key(), description.isEmpty() ? text : description + "=" + text);
  }
  return texts;
}
} // namespace

TEST(Id3MutagenTest, MutagenReadsTheTagsWeWrite)
{
  QTemporaryDir dir;
  // The accented letter makes the written body UTF-16 with a byte order mark; the euro sign lies
  // outside Latin-1 altogether.
  QString const accented = QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC");
  QByteArray const png = ImageBytes("PNG");
  QByteArray const jpeg = ImageBytes("JPG");
  TId3v2Tag tag;
  tag.knownFrames.insert("TIT2", BuildId3FrameBody("TIT2", QString(), accented));
  tag.knownFrames.insert("TPE1", BuildId3FrameBody("TPE1", QString(), "Artist"));
  tag.knownFrames.insert("TXXX", BuildId3FrameBody("TXXX", "mood", "calm"));
  tag.knownFrames.insert("TXXX", BuildId3FrameBody("TXXX", QString::fromUtf8("n\xC3\xBC"), "x"));
  tag.knownFrames.insert("POPM", BuildId3FrameBody("POPM", QString(), "7"));
  tag.knownFrames.insert("WOAR", BuildId3FrameBody("WOAR", QString(), "http://a.example"));
  tag.knownFrames.insert("WXXX", BuildId3FrameBody("WXXX", "site", "http://b.example"));
  tag.lyricsAndMainComment.insert("COMM", BuildId3CommentBody("Main\r\ncomment"));
  tag.lyricsAndMainComment.insert("USLT", BuildId3CommentBody(QString::fromUtf8("l\xC3\xA4 one\nla two")));
  tag.pictures = {BuildId3PictureBody("image/png", 3, "front", png),
                  BuildId3PictureBody("image/jpeg", 4, "", jpeg)};
  QString const path = dir.filePath("ours.mp3");
  // The 64 filler bytes stand in for the audio behind the tag, so a wrong tag size would make the
  // reader run into them.
  WriteFile(path, SerialiseId3v2Tag(tag) + QByteArray(64, '\x55'));

  QJsonObject const read = QJsonDocument::fromJson(RunJudge({"read", path})).object();
  EXPECT_EQ(read.value("version").toArray().at(1).toInt(), 3);
  QMultiMap<QString, QJsonObject> frames;
  for (auto const& value : read.value("frames").toArray())
    frames.insert(Text(value.toObject(), "id"), value.toObject());
  EXPECT_EQ(Text(frames.value("TIT2"), "text"), accented);
  EXPECT_EQ(Text(frames.value("TPE1"), "text"), QStringLiteral("Artist"));
  // Frames sharing an id come out of the multimap last inserted first, so the texts are sorted
  // before they are compared.
  QStringList txxx;
  for (auto const& frame : frames.values("TXXX"))
    txxx.append(Text(frame, "desc") + "=" + Text(frame, "text"));
  txxx.sort();
  EXPECT_EQ(txxx, (QStringList{"mood=calm", QString::fromUtf8("n\xC3\xBC=x")}));
  // The line break was given as CR LF and is stored as LF alone.
  EXPECT_EQ(Text(frames.value("COMM"), "text"), QStringLiteral("Main\ncomment"));
  EXPECT_EQ(Text(frames.value("COMM"), "lang"), QStringLiteral("eng"));
  EXPECT_EQ(Text(frames.value("USLT"), "text"), QString::fromUtf8("l\xC3\xA4 one\nla two"));
  // Seven on the scale of ten is stored as a byte out of 255: 7 * 25.5 = 178.5, cut to 178.
  EXPECT_EQ(frames.value("POPM").value("rating").toInt(), 178);
  EXPECT_EQ(Text(frames.value("WOAR"), "url"), QStringLiteral("http://a.example"));
  EXPECT_EQ(Text(frames.value("WXXX"), "desc"), QStringLiteral("site"));
  EXPECT_EQ(Text(frames.value("WXXX"), "url"), QStringLiteral("http://b.example"));
  QStringList pictures;
  for (auto const& frame : frames.values("APIC"))
    pictures.append(QStringLiteral("%1 %2 %3 %4")
                        .arg(Text(frame, "mime"), QString::number(frame.value("type").toInt()),
                             Text(frame, "desc"), QString::number(frame.value("size").toInt())));
  pictures.sort();
  // The two spaces after the 4 enclose the empty description of the second picture.
  EXPECT_EQ(pictures, (QStringList{QStringLiteral("image/jpeg 4  %1").arg(jpeg.size()),
                                   QStringLiteral("image/png 3 front %1").arg(png.size())}));
}

TEST(Id3MutagenTest, WeReadTheTagsMutagenWrites)
{
  QTemporaryDir dir;
  QString const png = dir.filePath("p.png");
  QString const jpeg = dir.filePath("j.jpg");
  WriteFile(png, ImageBytes("PNG"));
  WriteFile(jpeg, ImageBytes("JPG"));
  for (int version : {3, 4})
  {
    SCOPED_TRACE(version);
    QString const path = dir.filePath(QStringLiteral("theirs%1.mp3").arg(version));
    RunJudge({"write", path, QString::number(version), png, jpeg});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const bytes = file.readAll();
    // The fourth byte of a tag is its major version, which shows that the script wrote the version
    // asked for.
    ASSERT_EQ(bytes[3], char(version));
    QByteArray const tag = CollectId3v2Tags(bytes);
    ASSERT_FALSE(tag.isEmpty());
    TId3v2Tag const object(tag);
    QMultiMap<QByteArray, QString> const known = Texts(object.knownFrames);
    EXPECT_EQ(known.value("TIT2"), QString::fromUtf8("Caf\xC3\xA9 title"));
    EXPECT_EQ(known.value("TPE1"), QStringLiteral("Artist"));
    EXPECT_EQ(known.value("TALB"), QString::fromUtf8("Album \xC3\xBF\xC4\x81"));
    EXPECT_EQ(known.value("TXXX"), QStringLiteral("mood=calm"));
    // The undescribed comment is kept apart in lyricsAndMainComment, so the described one is what
    // remains here.
    EXPECT_EQ(known.value("COMM"), QStringLiteral("other=Second"));
    EXPECT_EQ(known.value("WOAR"), QStringLiteral("http://artist.example"));
    EXPECT_EQ(known.value("WXXX"), QStringLiteral("site=http://site.example"));
    EXPECT_EQ(known.value("POPM"), QStringLiteral("7"));
    QMultiMap<QByteArray, QString> const lyrics = Texts(object.lyricsAndMainComment);
    EXPECT_EQ(lyrics.value("COMM"), QStringLiteral("Main comment"));
    EXPECT_EQ(lyrics.value("USLT"), QStringLiteral("line one\nline two"));
    ASSERT_EQ(object.pictures.size(), 2);
    QStringList pictures;
    for (QByteArray const& body : object.pictures)
    {
      int type = 0;
      QString description;
      QByteArray mime;
      QImage const image = DecodeId3Picture(body, &type, &description, &mime);
      // The first arg call fills %1 to %3 together, which leaves %4 and %5 for the two numbers.
      pictures.append(QStringLiteral("%1 %2 %3 %4x%5")
                          .arg(QString::fromLatin1(mime), QString::number(type), description)
                          .arg(image.width())
                          .arg(image.height()));
    }
    pictures.sort();
    EXPECT_EQ(pictures, (QStringList{"image/jpeg 4 back 4x3", "image/png 3 front 4x3"}));
    // Written again as ID3v2.3, mutagen's texts survive.
    QByteArray const again = SerialiseId3v2Tag(object);
    // Comparing texts instead of bytes lets the encodings differ, as they may when the source was
    // ID3v2.4.
    EXPECT_EQ(Texts(TId3v2Tag(again).knownFrames), known);
  }
}
