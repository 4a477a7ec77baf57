/*
 * Exercises a translator that replaces $...$ tokens in the texts it hands out, in both modes of
 * its second constructor argument: answering every text, or only those translated or changed by a
 * token. Translations come from a small .qm file built in memory, so no file on disk is needed.
 * Each test runs after the fixture has set the application name that $APP_NAME$ stands for. Tests
 * that install a translator for the application remove it again at their end, so it does not
 * answer in later tests.
 */
#include "platform/ambrel/TTranslator.h"
#include "platform/ambrel/TAmbrelText.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{
// A translation file with one message, built from the .qm layout: magic, a hash section (hash of
// source and comment, offset) and a message section (translation in UTF-16 BE, source, context, end).
QByteArray BuildQm(QByteArray const& context, QByteArray const& source, QString const& translation)
{
  // The numbers in a .qm file are big-endian, whatever the byte order of the machine that runs the
  // test.
  auto put32 = [](QByteArray& out, quint32 value)
  {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
  };
  // The lookup finds a message by this hash, so it must match the one Qt computes. The value is
  // kept to 28 bits: the top four are folded into bits 4 to 7 and then cleared. At the seventh
  // letter of "Restart." the sum is 0x58CAA894; the top 5 is folded in as 0x50, which leaves
  // 0x08CAA8C4.
  quint32 hash = 0;
  for (unsigned char c : source)
  {
    hash = (hash << 4) + c;
    quint32 const high = hash & 0xf0000000;
    if (high)
      hash ^= high >> 24;
    hash &= ~high;
  }
  // An empty source would give 0, which is replaced by 1 as in Qt's own hash.
  if (!hash)
    hash = 1;
  QByteArray message;
  message.append(char(3)); // translation
  // The length counts bytes, not characters, and each UTF-16 unit takes two: "neu." would give 8.
  put32(message, quint32(translation.size() * 2));
  for (QChar c : translation)
  {
    message.append(char(c.unicode() >> 8));
    message.append(char(c.unicode() & 0xff));
  }
  message.append(char(6)); // source text
  put32(message, quint32(source.size()));
  message.append(source);
  message.append(char(7)); // context
  put32(message, quint32(context.size()));
  message.append(context);
  message.append(char(1)); // end

  static unsigned char const magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                          0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
  QByteArray qm(reinterpret_cast<char const*>(magic), 16);
  qm.append(char(0x42)); // hashes
  // The section is 8 bytes long: one hash and one offset of four bytes each. The offset 0 points
  // to the start of the message section, where the only message lies.
  put32(qm, 8);
  put32(qm, hash);
  put32(qm, 0);
  qm.append(char(0x69)); // messages
  put32(qm, quint32(message.size()));
  qm.append(message);
  return qm;
}

class TTranslatorTest : public testing::Test
{
protected:
  void SetUp() override { TAmbrelText::SetApplicationName("Varnelo Bavo"); }
};
} // namespace

TEST_F(TTranslatorTest, PassThroughAnswersEveryTextWithTokensReplaced)
{
  // Nothing is loaded, yet the translator does not count as empty and even answers "Marker", which
  // has no token.
  TTranslator translator(nullptr, true);
  EXPECT_FALSE(translator.isEmpty());
  EXPECT_EQ(translator.translate("QFile", "Quit $APP_NAME$ and restart."), "Quit Varnelo Bavo and restart.");
  EXPECT_EQ(translator.translate("Audio", "Marker"), "Marker");
}

TEST_F(TTranslatorTest, UntranslatedTextsComeBackOnlyWhenATokenWasReplaced)
{
  struct TCase
  {
    char const* source;
    bool replacesUntranslated;
    char const* expected; // null: no translation
  };
  // $INFO$ brings its own trailing blank, so two blanks follow "Note:". "$5." has no closing
  // dollar sign and is no token, so nothing is replaced and no translation comes back.
  TCase const cases[] = {
      {"Restart $APP_NAME$.", true, "Restart Varnelo Bavo."},
      {"$INFO$ Default names can be edited.", true, "Note:  Default names can be edited."},
      {"Restart $APP_NAME$.", false, nullptr},
      {"Costs $5.", true, nullptr},
      {"Marker", true, nullptr},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.source);
    // A new translator for each case keeps one case's setting from reaching the next.
    TTranslator translator(nullptr, false);
    translator.SetReplacesUntranslatedTokens(c.replacesUntranslated);
    QString const result = translator.translate("Audio", c.source);
    // Null, not merely empty, is how a translator says that it has no translation, so that the
    // caller can fall back to the source text.
    if (c.expected)
      EXPECT_EQ(result, QString::fromUtf8(c.expected));
    else
      EXPECT_TRUE(result.isNull());
  }
}

TEST_F(TTranslatorTest, TranslatedTextsHaveTheirTokensReplaced)
{
  // QTranslator does not copy data loaded from memory. The array is declared before the
  // translator, so it outlives it.
  QByteArray const qm = BuildQm("Audio", "Restart.", "Starte $APP_NAME$ neu.");
  TTranslator translator(nullptr, false);
  ASSERT_TRUE(translator.load(reinterpret_cast<uchar const*>(qm.constData()), qm.size()));
  EXPECT_FALSE(translator.isEmpty());
  EXPECT_EQ(translator.translate("Audio", "Restart."), "Starte Varnelo Bavo neu.");
  // The hash covers the source text only, so this lookup reaches the same message and is turned
  // down by its context.
  EXPECT_TRUE(translator.translate("General", "Restart.").isNull());
}

TEST_F(TTranslatorTest, InstalledTranslatorReachesQtTranslations)
{
  // Token replacement for untranslated texts is not switched on here, so the text below relies on
  // the default.
  TTranslator translator(nullptr, false);
  QCoreApplication::installTranslator(&translator);
  EXPECT_EQ(QCoreApplication::translate("QFile", "An instance of $APP_NAME$ is already running."),
            "An instance of Varnelo Bavo is already running.");
  // The translator has nothing for this text, so Qt gives back the source itself.
  EXPECT_EQ(QCoreApplication::translate("QFile", "Plain"), "Plain");
  QCoreApplication::removeTranslator(&translator);
}

TEST_F(TTranslatorTest, TokenWordsAreReplacedAndUnknownTokensStayAsTyped)
{
  struct TCase
  {
    char const* text;
    char const* expected;
  };
  // $Explorer$ and $theExplorer$ are separate tokens, the second bringing its own article. An
  // unknown name keeps both dollar signs, and a token without its closing one is left alone.
  TCase const cases[] = {
      {"Reveal in $Explorer$", "Reveal in File Manager"},
      {"If you copy files from $theExplorer$, you can open them in $APP_NAME$ with this button",
       "If you copy files from the file manager, you can open them in Varnelo Bavo with this button"},
      {"Press the $CtrlKey$ and $ShiftKey$; the $AltKey$ or $WinKey$.",
       "Press the Ctrl key and Shift key; the Alt key or Meta key."},
      {"$Unknown$ {X} costs $5", "$Unknown$ {X} costs $5"},
      {"$Explorer", "$Explorer"},
  };
  // An installed translator answers the words too; it replaces tokens itself.
  TTranslator translator(nullptr, true);
  QCoreApplication::installTranslator(&translator);
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.text);
    QString text = QString::fromUtf8(c.text);
    // The text is changed in place, hence the local copy made for each case.
    TAmbrelText::ReplaceTokenVariables(text);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
  }
  QCoreApplication::removeTranslator(&translator);
}
