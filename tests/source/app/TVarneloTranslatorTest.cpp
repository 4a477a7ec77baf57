/*
 * Checks how the application's translator answers lookups, with translation data built in memory
 * so that the tests decide which entries exist. BuildQm lays messages out as a binary translation
 * file, Load hands the bytes to a translator, and the tests compare its answers with the expected
 * texts. Where an expected text holds the application's name, AppName gets it from the framework's
 * own token replacement. The last test installs its translator in the application and looks at the
 * common texts filled through it.
 */
#include "source/app/TVarneloTranslator.h"
#include "source/documents/base/TCommonTexts.h"

#include "platform/ambrel/TAmbrelText.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QVector>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
struct TMessage
{
  QByteArray context;
  QByteArray source;
  QByteArray comment; // the disambiguation
  QString translation;
};

// Hashes, offsets and lengths are written big-endian whatever the machine's byte order: 20 becomes
// 00 00 00 14.
void Put32(QByteArray& out, quint32 value)
{
  char bytes[4];
  qToBigEndian(value, bytes);
  out.append(bytes, 4);
}

// One record is a tag byte, the length in bytes and the text without a terminator: "Audio" takes 1
// + 4 + 5 = 10 bytes.
void PutText(QByteArray& out, char tag, QByteArray const& text)
{
  out.append(tag);
  Put32(out, quint32(text.size()));
  out.append(text);
}

// The hash so far is a parameter, so a second text can carry on where the first one ended. The top
// four bits are folded back and cleared after each byte, which keeps the result below 2^28.
// Starting from 0, "AB" gives 0x41, then 0x410 + 0x42 = 0x452.
quint32 ElfHash(QByteArray const& text, quint32 hash)
{
  // Unsigned, since a byte above 127 would be added as a negative number where char is signed.
  for (unsigned char c : text)
  {
    hash = (hash << 4) + c;
    quint32 const high = hash & 0xf0000000;
    if (high)
      hash ^= high >> 24;
    hash &= ~high;
  }
  return hash;
}

// A translation file built from the .qm layout: magic, the hash section (hash of source and comment,
// offset; sorted by hash) and the message section (translation in UTF-16 BE, source, comment, context).
QByteArray BuildQm(QVector<TMessage> const& messages)
{
  QByteArray body;
  QVector<QPair<quint32, quint32>> hashes;
  for (TMessage const& message : messages)
  {
    quint32 hash = ElfHash(message.comment, ElfHash(message.source, 0));
    // The offset is taken before the message is appended, so it points at the message's first
    // byte. With "Marker" and "Markierung" in front, the second message starts at 25 + 11 + 10 + 1
    // = 47. A hash of 0 is stored as 1.
    hashes.append({hash ? hash : 1, quint32(body.size())});
    body.append(char(3));
    // The length counts bytes, not characters: "Titel" gives 10.
    Put32(body, quint32(message.translation.size() * 2));
    for (QChar c : message.translation)
    {
      body.append(char(c.unicode() >> 8));
      body.append(char(c.unicode() & 0xff));
    }
    PutText(body, 6, message.source);
    if (!message.comment.isEmpty())
      PutText(body, 8, message.comment);
    PutText(body, 7, message.context);
    body.append(char(1));
  }
  // Each offset moves with its hash, so the messages themselves can stay in the order given.
  std::sort(hashes.begin(), hashes.end());

  static unsigned char const magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                          0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
  QByteArray qm(reinterpret_cast<char const*>(magic), 16);
  qm.append(char(0x42));
  Put32(qm, quint32(hashes.size() * 8));
  for (auto const& entry : hashes)
  {
    Put32(qm, entry.first);
    Put32(qm, entry.second);
  }
  qm.append(char(0x69));
  Put32(qm, quint32(body.size()));
  qm.append(body);
  return qm;
}

// What the framework puts in place of the token, whatever the application object is.
QString AppName()
{
  QString text = QStringLiteral("$APP_NAME$");
  TAmbrelText::ReplaceTokenVariables(text);
  return text;
}

class TVarneloTranslatorTest : public testing::Test
{
protected:
  // A second call in the same test replaces the bytes that an earlier translator still reads.
  void Load(TVarneloTranslator& translator, QVector<TMessage> const& messages)
  {
    m_qm = BuildQm(messages);
    ASSERT_TRUE(translator.load(reinterpret_cast<uchar const*>(m_qm.constData()), m_qm.size()));
  }

  QByteArray m_qm; // the translator reads it in place
};

TEST_F(TVarneloTranslatorTest, EnglishPassesEveryTextThroughWithTokensReplaced)
{
  // Without this check, a token the framework left alone would make the comparisons below pass
  // with nothing replaced.
  ASSERT_NE(AppName(), QStringLiteral("$APP_NAME$"));
  TVarneloTranslator translator(nullptr, true);
  EXPECT_EQ(translator.translate("Audio", "Mono"), QStringLiteral("Mono"));
  EXPECT_EQ(translator.translate("Audio", "Quit $APP_NAME$ now"),
            QStringLiteral("Quit %1 now").arg(AppName()));
  // A single dollar sign does not make a token, so the text comes back unchanged.
  EXPECT_EQ(translator.translate("Audio", "Costs $5"), QStringLiteral("Costs $5"));
  EXPECT_TRUE(translator.translate("Audio", nullptr).isNull());
}

TEST_F(TVarneloTranslatorTest, OtherLanguageWithoutEntryReplacesTokensOrAnswersNull)
{
  TVarneloTranslator translator(nullptr, false);
  Load(translator, {{"Audio", "Marker", "", QStringLiteral("Markierung")}});
  // This text has no entry either, but its token is known, so the answer is the source text with
  // the name filled in, not null.
  EXPECT_EQ(translator.translate("Audio", "Restart $APP_NAME$."),
            QStringLiteral("Restart %1.").arg(AppName()));
  // Null, so that Qt asks on and finally shows the source text.
  EXPECT_TRUE(translator.translate("Audio", "Stereo").isNull());
  EXPECT_TRUE(translator.translate("Audio", "A $NOT_A_TOKEN$ text").isNull());
}

TEST_F(TVarneloTranslatorTest, TranslatedTextsHaveTheirTokensReplaced)
{
  TVarneloTranslator translator(nullptr, false);
  Load(translator, {{"Audio", "Marker", "", QStringLiteral("Markierung")},
                    {"Audio", "Quit", "", QStringLiteral("$APP_NAME$ beenden")},
                    {"Audio", "Track", "Track (CD Context)", QStringLiteral("Titel")}});
  EXPECT_EQ(translator.translate("Audio", "Marker"), QStringLiteral("Markierung"));
  EXPECT_EQ(translator.translate("Audio", "Quit"), QStringLiteral("%1 beenden").arg(AppName()));
  EXPECT_EQ(translator.translate("Audio", "Track", "Track (CD Context)"), QStringLiteral("Titel"));
  // The hash covers source and comment only, so this lookup finds the same hash as the "Audio"
  // entry; the stored context has to rule it out.
  EXPECT_TRUE(translator.translate("QFile", "Marker").isNull()); // another context
}

TEST_F(TVarneloTranslatorTest, CommonTextsComeThroughTheInstalledTranslator)
{
  TVarneloTranslator translator(nullptr, false);
  Load(translator,
       {{"Audio", "Mono", "", QStringLiteral("Einkanal")},
        {"Audio", "Track", "Track (CD Context)", QStringLiteral("Titel")},
        {"Audio", "Sample Rate", "", QStringLiteral("Abtastrate \u00e4")},
        {"Audio", "Quality", "for a setting", QStringLiteral("G\u00fcte")},
        {"QFile", "\"%1\" is already being processed.", "", QStringLiteral("\"%1\" ist in Arbeit.")}});
  // Qt asks the translator installed last first, so these entries win over those of any installed
  // earlier.
  QCoreApplication::installTranslator(&translator);
  TCommonTexts texts;
  FillCommonTexts(texts);
  // Installing affects the whole application, so it is undone as soon as the texts are filled,
  // before any check.
  QCoreApplication::removeTranslator(&translator);

  EXPECT_EQ(texts.mono, QStringLiteral("Einkanal"));
  EXPECT_EQ(texts.track, QStringLiteral("Titel"));
  EXPECT_EQ(texts.alreadyProcessed, QStringLiteral("\"%1\" ist in Arbeit."));
  EXPECT_EQ(texts.stereo, QStringLiteral("Stereo"));
  EXPECT_EQ(texts.float64, QStringLiteral("64 bit Float"));
  EXPECT_EQ(texts.sampleRate, QStringLiteral("Abtastrate \u00e4"));
  EXPECT_EQ(texts.sampleRateUtf8.qString(), texts.sampleRate);
  EXPECT_EQ(texts.qualityUtf8.qString(), QStringLiteral("G\u00fcte"));
  // Untranslated texts with tokens show the application's name.
  EXPECT_FALSE(texts.wrongRiffFormat.contains(QLatin1Char('$')));
  EXPECT_TRUE(texts.wrongRiffFormat.contains(AppName()));
  // The name replaces both tokens, while the %1 checked next has to survive for a later argument.
  EXPECT_EQ(texts.pluginError.count(AppName()), 2);
  EXPECT_TRUE(texts.pluginError.contains(QStringLiteral("\"%1\"")));
}
} // namespace
