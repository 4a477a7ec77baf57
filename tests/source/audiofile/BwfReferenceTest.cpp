// The originator reference composed from the editor's text and the UMID read from a UMID file's bytes.
#include "source/audiofile/BwfReference.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(BwfReferenceTest, ReferencesFromTypedText)
{
  struct TCase
  {
    char const* name;
    char const* typed;
    bool usid;
    bool withDashes;
    char const* expected;
  };
  // The five groups are 2, 3, 12, 6 and 9 characters wide, 32 together. A longer group is cut and
  // a shorter one filled with underscores, so GBR becomes GB, and 1 in the third group gets eleven
  // underscores. With usid off the text passes unpadded, unless it holds nothing but underscores
  // and dashes, which gives an empty reference.
  TCase const cases[] = {
      {"usid without dashes", "DE-ABC-123456789012-101112-123456789", true, false,
       "DEABC123456789012101112123456789"},
      {"empty country", "-ABC-123456789012-101112-123456789", true, false,
       "__ABC123456789012101112123456789"},
      {"missing groups padded", "GB-X", true, true, "GB-X__-____________-______-_________"},
      {"long groups cut", "GBR-ABCD-1-2-3", true, true, "GB-ABC-1___________-2_____-3________"},
      {"plain text kept", "my ref", false, false, "my ref"},
      {"only underscores and dashes", "__-___-__", false, false, ""}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const reference =
        ComposeBwfReference(QString::fromLatin1(c.typed), c.usid, false, QTime(), c.withDashes);
    EXPECT_EQ(reference, QString::fromLatin1(c.expected));
  }
}

TEST(BwfReferenceTest, RegeneratingKeepsThreeGroupsAndTakesTheGivenTime)
{
  // 07:08:09 must replace the fourth group as 070809. The fifth is checked only for being nine
  // digits, as the test has no fixed value to expect there.
  QString const reference = ComposeBwfReference(QStringLiteral("DE-ABC-123456789012-000000-000000000"), true,
                                                true, QTime(7, 8, 9), true);
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^DE-ABC-123456789012-070809-[0-9]{9}$")).match(reference).hasMatch())
      << reference.toStdString();
}

TEST(BwfReferenceTest, UmidFiles)
{
  QByteArray const raw64 = QByteArray(60, 'z') + "\x01\x02\x03\x04";
  struct TCase
  {
    char const* name;
    QByteArray file;
    bool valid;
    QByteArray umid;
  };
  // An accepted UMID is 64 bytes long, so 32 bytes get 32 zeros behind them. Digits count in
  // pairs: 200 of them stop after 128, which fill all 64 bytes.
  TCase const cases[] = {
      {"0x and 64 digits: basic UMID", "0x" + QByteArray(64, 'a'), true,
       QByteArray(32, '\xAA') + QByteArray(32, '\0')},
      {"64 raw bytes taken", raw64, true, raw64},
      {"32 raw bytes padded", QByteArray(32, 'q'), true, QByteArray(32, 'q') + QByteArray(32, '\0')},
      {"40 raw bytes refused", QByteArray(40, 'q'), false, {}},
      {"200 digits: the first 128", QByteArray(128, '1') + QByteArray(72, '2'), true, QByteArray(64, '\x11')},
      {"empty file: zeros", {}, true, QByteArray(64, '\0')}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The preset value shows that a refused file leaves the output untouched.
    QByteArray umid = "unchanged";
    EXPECT_EQ(ReadUmidData(c.file, umid), c.valid);
    EXPECT_EQ(umid, c.valid ? c.umid : QByteArray("unchanged"));
  }
}
