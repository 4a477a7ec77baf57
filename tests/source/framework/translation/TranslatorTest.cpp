/*
 * Checks the translator from single strings up to whole XML tables, streams and resource files,
 * then the language rows and the system language read from the environment. Many tests build a
 * local translator set to German, feed it text, and compare what translate answers with literal
 * UTF-16. Others work on the process-wide Translator::Instance(), and those that switch it on must
 * switch it off and clear its language before they end, because other tests expect it inactive.
 * Tests that load tables usually place an alert recorder first, so that parse errors land in a
 * list that can be counted. The alert dialog, the registry entry and the locale variables are
 * shared by the process as well, so each change to them is undone within its test.
 */
#include "source/framework/translation/Translator.h"

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/registry/ClassRegistry.h"
#include "source/framework/translation/LanguageTable.h"
#include "source/framework/translation/TimeUnitTexts.h"

#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
std::u16string Text(char16 const* text)
{
  return text ? std::u16string(text) : std::u16string(u"<none>");
}

// Stands in for the user: ask stores the narrowed message and the kind under the same index, then
// answers a default Answer at once, so a failing load cannot block the run.
class RecordingDialog : public Core::Reference, public Alert::IDialog
{
public:
  Alert::Answer ask(Alert::Request const& request) override
  {
    messages.push_back(Narrow(request.message));
    kinds.push_back(request.kind);
    return Alert::Answer{};
  }
  std::vector<std::string> messages;
  std::vector<int32> kinds;
};

// Installs a recording alert service for the test's life.
class AlertRecorder
{
public:
  AlertRecorder() : dialog(new RecordingDialog)
  {
    SetAlertDialog(dialog);
    // Gives up the reference from new, leaving the alert service as the holder. The dialog member
    // is therefore a borrowed pointer, good only while the service still has this dialog
    // installed.
    dialog->release();
  }
  // Takes the recorder out again, so alerts raised by later tests don't reach it. The dialog
  // pointer must not be used from here on.
  ~AlertRecorder() { SetAlertDialog(nullptr); }
  RecordingDialog* dialog;
};

// Wraps the body in the root element both formats share. The default declaration selects the
// current format; passing another one, or an empty string, is how a test steers the format
// detection.
std::string CurrentTable(std::string const& body,
                         std::string const& declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n")
{
  return declaration + "<Translation>\n" + body + "\n</Translation>\n";
}

// Shortcut for tests that need the result code but not the out value, for which it passes null.
// The size goes through int32, so a table must stay below 2 GiB.
tresult Load(Translator& translator, std::string const& bytes)
{
  return translator.loadTable(bytes.data(), int32(bytes.size()), nullptr);
}

// A translator switched on for German, as a test makes one.
struct GermanTranslator : Translator
{
  // Both settings are needed: the language decides which texts are kept while loading, and an
  // inactive translator answers keys unchanged.
  GermanTranslator()
  {
    setCurrentLanguage("de");
    setActive(true);
  }
};

TEST(TranslatorTest, InactiveTranslatorAnswersTheKeyItself)
{
  Translator* translator = Translator::Instance();
  ASSERT_NE(translator, nullptr);
  char16 const* key = u"Never translated";
  // Pointer comparison on purpose: an inactive translator hands back the caller's own pointer, not
  // an equal copy. Null likewise comes back as null.
  EXPECT_EQ(translator->translate(key), key);
  EXPECT_EQ(translator->translate(nullptr), nullptr);
  Translator::TransConstString const constant(u"Close Window");
  EXPECT_EQ(constant.Translated(), constant.key());
  // Asked twice because the first call fills the constant's cache; the cached answer has to be the
  // same pointer.
  EXPECT_EQ(constant.Translated(), constant.key());
  // This label is shared by the whole process and caches its answer here, while the translator is
  // inactive. A test that later expects a translated text from it would still get the English one.
  EXPECT_EQ(Text(TranslatorLabels::kDontSave.Translated()), u"Don't Save");

  // A second translator never takes over the process-wide place.
  Translator other;
  EXPECT_EQ(Translator::Instance(), translator);
}

TEST(TranslatorTest, AddStringKeepsTheRulesOfTheCurrentLanguageAndEnglish)
{
  GermanTranslator translator;
  // English texts first, as a table lists them before the current language's.
  EXPECT_EQ(translator.addString(u"Open...", "us", u"Open File..."), kResultOk);
  // An English text equal to its key adds nothing, since the key fallback gives the same answer.
  // It is refused, and the total below stays at 1.
  EXPECT_EQ(translator.addString(u"Same", "us", u"Same"), kResultFalse);
  EXPECT_EQ(translator.sourceTexts().total(), 1);

  // The rows run in order on one translator and depend on it: the second "Save" must follow the
  // first to be refused, and "=" for "Open..." relies on the English text added above.
  struct Case
  {
    char16 const* key;
    char8 const* code;
    char16 const* text;
    tresult result;
  } const cases[] = {
      {u"Save", "de", u"Sichern", kResultOk},
      {u"Save", "de", u"Speichern", kResultFalse}, // the first text of a key wins
      {u"Open...", "de", u"=", kResultOk},         // "=" with an English text: nothing stored
      {u"Close", "de", u"=", kResultOk},           // "=" without one: the key itself
      {u"Quit", "fr", u"Quitter", kResultFalse},
      {u"Quit", "DE", u"Beenden", kResultFalse}, // codes compare byte for byte
      {nullptr, "de", u"x", kResultFalse},
  };
  for (Case const& c : cases)
    EXPECT_EQ(translator.addString(c.key, c.code, c.text), c.result) << Narrow(String(c.key ? c.key : u""));

  EXPECT_EQ(Text(translator.translate(u"Save")), u"Sichern");
  // The German "=" stored nothing, so the answer comes from the English source texts. The
  // containsKey check below confirms that the German dictionary has no entry.
  EXPECT_EQ(Text(translator.translate(u"Open...")), u"Open File...");
  EXPECT_EQ(Text(translator.translate(u"Close")), u"Close");
  EXPECT_EQ(Text(translator.translate(u"Quit")), u"Quit");
  EXPECT_EQ(Text(translator.translate(u"Same")), u"Same");
  EXPECT_FALSE(translator.dictionary().containsKey(Translator::TransConstString(u"Open...")));

  // Without key fallback a key found nowhere answers none; bypass skips the tables.
  translator.setNoKeyFallback(true);
  // Null is the sign for "not found" once the fallback is off. "Save" is still found, so the
  // switch affects missing keys alone.
  EXPECT_EQ(translator.translate(u"Quit"), nullptr);
  EXPECT_EQ(Text(translator.translate(u"Save")), u"Sichern");
  translator.setBypass(true);
  // "Save" has a German text, yet bypass makes it count as not found: null without the fallback,
  // the caller's own pointer with it.
  EXPECT_EQ(translator.translate(u"Save"), nullptr);
  translator.setNoKeyFallback(false);
  char16 const* key = u"Save";
  EXPECT_EQ(translator.translate(key), key);
}

TEST(TranslatorTest, KeysHashOverTheirFirstThirtyCharacters)
{
  EXPECT_EQ(Translator::hashKey(Translator::TransConstString(), 2048), 0u);
  // Each step multiplies by 63 and adds the character: 'a' is 97, 'b' is 98, so 97 * 63 + 98 =
  // 6209, and 6209 % 2048 = 65. The empty key above hashes to 0.
  EXPECT_EQ(Translator::hashKey(Translator::TransConstString(u"ab"), 2048), (97u * 63 + 98) % 2048);
  // A count that does not divide 2^32 reduces at every step.
  uint32 h = 0;
  // With 2048 buckets a 32-bit overflow does no harm, as 2048 divides 2^32 and the remainder
  // survives. With 1000 a wrap would shift the result, because 2^32 leaves 296, so the expected
  // value is reduced after each character.
  for (char16 c : std::u16string(u"Translation table"))
    h = (h * 63 + c) % 1000;
  EXPECT_EQ(Translator::hashKey(Translator::TransConstString(u"Translation table"), 1000), h);

  // Both keys begin with the same 31 digits and differ only after them, beyond the 30 characters
  // that are hashed. They must collide with each other and with the bare 30-digit string.
  char16 const* first = u"0123456789012345678901234567890 first";
  char16 const* second = u"0123456789012345678901234567890 second";
  EXPECT_EQ(Translator::hashKey(first, 2048), Translator::hashKey(second, 2048));
  EXPECT_EQ(Translator::hashKey(first, 2048), Translator::hashKey(u"012345678901234567890123456789", 2048));

  GermanTranslator translator;
  EXPECT_EQ(translator.addString(first, "de", u"erste"), kResultOk);
  EXPECT_EQ(translator.addString(second, "de", u"zweite"), kResultOk);
  // Two entries share one bucket, so the right answers below depend on comparing whole keys, not
  // just hashes.
  EXPECT_EQ(translator.dictionary().bucketTotal(int32(Translator::hashKey(first, 2048))), 2);
  EXPECT_EQ(Text(translator.translate(first)), u"erste");
  EXPECT_EQ(Text(translator.translate(second)), u"zweite");
}

TEST(TranslatorTest, PoolCopiesOutliveTheirSourcesAndSpanBlocks)
{
  Translator translator;
  // One copy takes 60,002 bytes with its terminator, four take about 240 KB. The changing first
  // letter, 'a' to 'd', marks each copy, so one that overwrote another would show up in the
  // comparison.
  std::u16string big(30000, u'x');
  std::vector<char16 const*> copies;
  for (int i = 0; i < 4; ++i)
  {
    big[0] = char16(u'a' + i);
    copies.push_back(translator.internString16(big.c_str()));
  }
  char8 const* odd = translator.internString8("abc");
  // A 16-bit string requested right after an 8-bit one must still start at an address fit for
  // char16, whatever the bytes before it used up.
  char16 const* after = translator.internString16(u"aligned");
  // At 100,002 bytes with its terminator this is larger than any copy before it, and it must still
  // come back in one piece.
  std::u16string huge(50000, u'y');
  char16 const* large = translator.internString16(huge.c_str());
  for (int i = 0; i < 4; ++i)
  {
    big[0] = char16(u'a' + i);
    EXPECT_EQ(Text(copies[size_t(i)]), big);
  }
  EXPECT_STREQ(odd, "abc");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(after) % alignof(char16), 0u);
  EXPECT_EQ(Text(after), u"aligned");
  EXPECT_EQ(Text(large), huge);
  EXPECT_EQ(translator.internString16(nullptr), nullptr);
}

TEST(TranslatorTest, TranslateToBufferCutsAndReportsBadArguments)
{
  GermanTranslator translator;
  translator.addString(u"Delete", "de", u"Löschen");
  // Filled with '#' so that stale content shows: if a call wrote no terminator, the old characters
  // would be read as part of the text.
  char16 buffer[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
  // The size counts characters including the terminator. Size 1 leaves room for the terminator
  // alone, size 4 for "Lös", and size 8 fits the seven letters of "Löschen" exactly.
  EXPECT_EQ(translator.translateToBuffer(u"Delete", buffer, 1), kResultOk);
  EXPECT_EQ(Text(buffer), u"");
  EXPECT_EQ(translator.translateToBuffer(u"Delete", buffer, 4), kResultOk);
  EXPECT_EQ(Text(buffer), u"Lös");
  EXPECT_EQ(translator.translateToBuffer(u"Delete", buffer, 8), kResultOk);
  EXPECT_EQ(Text(buffer), u"Löschen");
  // A null key, a null buffer and a size of 0 are each refused. A size of 0 has to be an error
  // because not even the terminator would fit.
  EXPECT_EQ(translator.translateToBuffer(nullptr, buffer, 8), kInvalidArgument);
  EXPECT_EQ(translator.translateToBuffer(u"Delete", nullptr, 8), kInvalidArgument);
  EXPECT_EQ(translator.translateToBuffer(u"Delete", buffer, 0), kInvalidArgument);
  translator.setNoKeyFallback(true);
  // A key without any answer is no error here: the call succeeds and writes an empty string over
  // the "Löschen" left from before.
  EXPECT_EQ(translator.translateToBuffer(u"Missing", buffer, 8), kResultOk);
  EXPECT_EQ(Text(buffer), u"");
}

TEST(TranslatorTest, CurrentFormatTableFillsLanguagesAndTexts)
{
  AlertRecorder alerts;
  GermanTranslator translator;
  std::string const table = CurrentTable(
      "<LanguageTable>\n"
      "  <language key=\"de\">Deutsch</language>\n"
      "  <language key=\"de_AT\">Österreichisch</language>\n" // same first two letters: known already
      "  <language key=\"ja\">日本語</language>\n"
      "  <language key=\"fr\"></language>\n" // no name: not registered
      "</LanguageTable>\n"
      "<StringTable>\n"
      "  <String Key=\"Open\"><us>Open</us><de>Öffnen</de><fr>Ouvrir</fr></String>\n"
      "  <String Key=\"Line\\nTab\\t&amp;\"><de>Zeile\\nTab\\t&lt;</de></String>\n"
      "  <String Key=\"Save\"><de>Sichern</de><de>Speichern</de></String>\n"
      "  <String><de>Ohne Schlüssel</de></String>\n" // keeps the previous key
      "  <String Key=\"Empty\"><de></de></String>\n"
      "  <String Key=\"Music\"><de>&#x1D11E; Noten</de></String>\n"
      "</StringTable>");
  // Starts at a value other than 0, so the check below proves that loadTable really wrote it.
  int32 out = 7;
  EXPECT_EQ(translator.loadTable(table.data(), int32(table.size()), &out), kResultOk);
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(alerts.dialog->messages.empty());

  // Two of four rows survive, in table order: "de_AT" is dropped because "de" is already there,
  // and "fr" because its name is empty.
  ASSERT_EQ(translator.languages().total(), 2);
  EXPECT_STREQ(translator.languages().at(0).key, "de");
  EXPECT_EQ(Text(translator.languages().at(0).value), u"Deutsch");
  EXPECT_STREQ(translator.languages().at(1).key, "ja");
  EXPECT_EQ(Text(translator.languages().at(1).value), u"日本語");

  EXPECT_EQ(Text(translator.translate(u"Open")), u"Öffnen");
  // Two layers of escapes are undone: the XML entities become & and <, and the backslash
  // sequences, which stand in the table as two characters each, become a real newline and tab.
  EXPECT_EQ(Text(translator.translate(u"Line\nTab\t&")), u"Zeile\nTab\t<");
  EXPECT_EQ(Text(translator.translate(u"Save")), u"Sichern");
  EXPECT_EQ(Text(translator.translate(u"Empty")), u"Empty");
  // The character reference lies above U+FFFF, so it has to be stored as a surrogate pair of two
  // char16 values.
  EXPECT_EQ(Text(translator.translate(u"Music")), u"\U0001D11E Noten");
  // The four are "Open", the "Line" key, "Save" and "Music". "Empty" stores nothing because its
  // text is empty, and the String without a key falls under "Save", which already has its first
  // text.
  EXPECT_EQ(translator.dictionary().total(), 4);
}

TEST(TranslatorTest, AKeyOfThirtyTwoMegabytesLoadsWholeAndExact)
{
  AlertRecorder alerts;
  GermanTranslator translator;
  std::string key;
  // 32 << 20 is 33,554,432 characters. The alphabet repeats, so the key has only lower-case ASCII
  // letters, each one byte in the table and one char16 in the lookup key built below.
  key.reserve(32u << 20);
  for (size_t i = 0; key.size() < (32u << 20); ++i)
    key += char('a' + i % 26);
  // The literal is split after \x96 because the following "ff" are hex digits and would be read as
  // part of the escape. The short entry behind the long key shows that parsing carries on
  // correctly after it.
  std::string const table = CurrentTable("<StringTable>\n  <String Key=\"" + key +
                                         "\"><de>Lang</de></String>\n"
                                         "  <String Key=\"Open\"><de>\xC3\x96"
                                         "ffnen</de></String>\n"
                                         "</StringTable>");
  EXPECT_EQ(Load(translator, table), kResultOk);
  EXPECT_TRUE(alerts.dialog->messages.empty());
  std::u16string const asked(key.begin(), key.end());
  EXPECT_EQ(Text(translator.translate(asked.c_str())), u"Lang");
  // Only the whole key finds it: one byte different at its end does not.
  std::u16string other = asked;
  // '#' does not occur in the key. Both strings share their first 30 characters and thus their
  // hash, so telling them apart takes a comparison that reaches the last character.
  other.back() = u'#';
  EXPECT_EQ(Text(translator.translate(other.c_str())), other);
  EXPECT_EQ(Text(translator.translate(u"Open")), u"Öffnen");
}

TEST(TranslatorTest, CurrentFormatDamageFailsWithOneAlertAndKeepsWhatCameBefore)
{
  // In each table the good entry "A" comes before the damage, so one check can confirm for all
  // cases that texts read before the error are kept.
  struct Case
  {
    char const* name;
    std::string table;
  } const cases[] = {
      {"unclosed", CurrentTable("<StringTable><String Key=\"A\"><de>Ah</de></String><String Key=\"B\">")},
      {"String outside StringTable", CurrentTable("<StringTable><String Key=\"A\"><de>Ah</de></String>"
                                                  "</StringTable><String Key=\"B\"><de>Be</de></String>")},
      {"language outside LanguageTable",
       CurrentTable(
           "<StringTable><String Key=\"A\"><de>Ah</de></String></StringTable><language key=\"de\"/>")},
      {"element inside language",
       CurrentTable("<StringTable><String Key=\"A\"><de>Ah</de></String></StringTable>"
                    "<LanguageTable><language key=\"de\"><b>x</b></language>"
                    "</LanguageTable>")},
      {"language without key",
       CurrentTable("<StringTable><String Key=\"A\"><de>Ah</de></String></StringTable>"
                    "<LanguageTable><language>Deutsch</language></LanguageTable>")},
  };
  for (Case const& c : cases)
  {
    // A new recorder and translator for each case, so the count of exactly one alert and the kept
    // texts cannot come from the case before.
    AlertRecorder alerts;
    GermanTranslator translator;
    EXPECT_EQ(Load(translator, c.table), kResultFalse) << c.name;
    // ASSERT rather than EXPECT, because the next lines index the first message and would read
    // past the end of an empty list.
    ASSERT_EQ(alerts.dialog->messages.size(), 1u) << c.name;
    EXPECT_EQ(alerts.dialog->kinds[0], 0);
    // rfind with position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(alerts.dialog->messages[0].rfind("Xml Error: ", 0), 0u) << alerts.dialog->messages[0];
    EXPECT_NE(alerts.dialog->messages[0].find("\r\nLine: "), std::string::npos);
    EXPECT_EQ(Text(translator.translate(u"A")), u"Ah") << c.name;
    // Languages stay out when the load fails, unlike texts: one case reads the key "de" before its
    // error and still registers nothing.
    EXPECT_EQ(translator.languages().total(), 0) << c.name;
  }
}

TEST(TranslatorTest, OnlyADoubleQuotedUtf8DeclarationOrAByteOrderMarkChoosesTheCurrentFormat)
{
  // "Ä" as UTF-8: the current format reads one letter, the old one two Windows-1252 letters.
  std::string const body = "<StringTable><String Key=\"Apple\"><de>\xC3\x84pfel</de></String></StringTable>";
  std::u16string const current = u"Äpfel";
  // The same two bytes read one by one: C3 is U+00C3 and 84 is U+201E in Windows-1252.
  std::u16string const old = u"\u00C3\u201Epfel";
  // The opening up to the version takes 19 bytes, so with 120 spaces the encoding starts at offset
  // 139, beyond the part that is searched.
  std::string const padding(120, ' ');
  struct Case
  {
    char const* name;
    std::string table;
    // A reference to one of the two strings above, which outlive the table of cases.
    std::u16string const& expected;
  } const cases[] = {
      {"lower case", CurrentTable(body, "<?xml version=\"1.0\" encoding=\"utf-8\"?>"), current},
      {"upper case", CurrentTable(body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), current},
      {"mixed case", CurrentTable(body, "<?xml version=\"1.0\" encoding=\"Utf-8\"?>"), current},
      {"byte-order mark", CurrentTable(body, "\xEF\xBB\xBF"), current},
      {"single quotes", CurrentTable(body, "<?xml version=\"1.0\" encoding='utf-8'?>"), old},
      {"spaces around =", CurrentTable(body, "<?xml version=\"1.0\" encoding = \"utf-8\"?>"), old},
      {"no declaration", CurrentTable(body, ""), old},
      {"declaration past the first 127 bytes",
       CurrentTable(body, "<?xml version=\"1.0\"" + padding + "encoding=\"utf-8\"?>"), old},
  };
  for (Case const& c : cases)
  {
    AlertRecorder alerts;
    GermanTranslator translator;
    // Either format loads these tables without complaint, so a wrong choice shows up only in the
    // translated text.
    EXPECT_EQ(Load(translator, c.table), kResultOk) << c.name;
    EXPECT_EQ(Text(translator.translate(u"Apple")), c.expected) << c.name;
    EXPECT_TRUE(alerts.dialog->messages.empty()) << c.name;
  }
}

TEST(TranslatorTest, OldFormatTablesLoadAndReportTheirOwnErrors)
{
  AlertRecorder alerts;
  GermanTranslator translator;
  // The byte C4 is "Ä" in Windows-1252. It would be malformed as UTF-8 in front of "p", so this
  // table loads correctly only through the old format.
  std::string const latin =
      "<Translation><LanguageTable><language key=\"de\">Deutsch</language></LanguageTable>"
      "<StringTable><String Key=\"Apple\"><de>\xC4pfel</de></String></StringTable>"
      "</Translation>";
  EXPECT_EQ(Load(translator, latin), kResultOk);
  EXPECT_EQ(Text(translator.translate(u"Apple")), u"Äpfel");
  ASSERT_EQ(translator.languages().total(), 1);
  EXPECT_TRUE(alerts.dialog->messages.empty());

  // Three bytes or fewer are old format too; an open element fails without message.
  EXPECT_EQ(Load(translator, "<a>"), kResultFalse);
  // Attribute names are case-sensitive: language takes "key", but String takes "Key", so the
  // lower-case spelling is what causes the error.
  std::string const damaged = "<StringTable><String key=\"Pear\"><de>Birne</de></String></StringTable>";
  EXPECT_EQ(Load(translator, damaged), kResultFalse);
  // Asserted before index 1 is read. The last alert belongs to the damaged table, and its text
  // marks the place of the error inside the source.
  ASSERT_EQ(alerts.dialog->messages.size(), 2u);
  EXPECT_EQ(alerts.dialog->messages[1].rfind("The string tag doesn't support this attribute name!\n\n", 0),
            0u)
      << alerts.dialog->messages[1];
  EXPECT_NE(alerts.dialog->messages[1].find("  <====== HERE ======  "), std::string::npos);
}

TEST(TranslatorTest, RefusedLoadsShowNoAlert)
{
  AlertRecorder alerts;
  GermanTranslator translator;
  std::string const table = CurrentTable("<StringTable><String Key=\"A\"><de>Ah</de></String></StringTable>");
  int32 out = 5;
  // The out value is set to 0 even when the load is refused, so a caller never sees its old
  // content after a null table.
  EXPECT_EQ(translator.loadTable(nullptr, 10, &out), kResultFalse);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(translator.loadTable(table.data(), 0, nullptr), kResultFalse);
  EXPECT_FALSE(translator.loadTableData(Resource::Data{}, true));
  translator.setBypass(true);
  // This table is well formed and loads further down; bypass alone is the reason for the refusal.
  EXPECT_EQ(Load(translator, table), kResultFalse);
  translator.setBypass(false);
  EXPECT_TRUE(alerts.dialog->messages.empty());
  EXPECT_EQ(translator.dictionary().total(), 0);

  // A memory stream is read in place, up to the byte count.
  auto* stream = new FMemoryStream(const_cast<char*>(table.data()), int32(table.size()));
  EXPECT_TRUE(translator.loadTableData(Resource::Data{int64(table.size()), stream}, false));
  stream->release();
  EXPECT_EQ(Text(translator.translate(u"A")), u"Ah");
}

// A stream that is no memory stream: its bytes are read into a buffer of their own.
class ForeignStream : public IBStream
{
public:
  explicit ForeignStream(std::string bytes, bool fails) : m_bytes(std::move(bytes)), m_fails(fails) {}
  // Refuses every interface and clears the pointer, so a query cannot make this pass for a memory
  // stream.
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  // Fixed counts, because the tests create these streams on the stack and nothing may delete them.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  // Copies from the beginning on each call and keeps no position, which suits a reader that
  // fetches the whole table with a single call. A request for more than there is gets cut to the
  // size, and the count may be null.
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    if (m_fails)
      return kResultFalse;
    int32 const n = std::min(numBytes, int32(m_bytes.size()));
    std::memcpy(buffer, m_bytes.data(), size_t(n));
    if (numBytesRead)
      *numBytesRead = n;
    return kResultOk;
  }
  // Writing, seeking and telling fail, so a load that succeeds has managed with read alone.
  tresult write(void*, int32, int32*) override { return kNotImplemented; }
  tresult seek(int64, int32, int64*) override { return kNotImplemented; }
  tresult tell(int64*) override { return kNotImplemented; }

private:
  std::string m_bytes;
  bool m_fails;
};

TEST(TranslatorTest, OtherStreamsAreReadWholeAndAFailedReadLoadsNothing)
{
  AlertRecorder alerts;
  GermanTranslator translator;
  std::string const table = CurrentTable("<StringTable><String Key=\"B\"><de>Be</de></String></StringTable>");
  ForeignStream failing(table, true);
  EXPECT_FALSE(translator.loadTableData(Resource::Data{int64(table.size()), &failing}, false));
  EXPECT_TRUE(alerts.dialog->messages.empty());
  // 2^40 bytes is more than the int32 count of read can express; such a size must end in a plain
  // failure.
  EXPECT_FALSE(translator.loadTableData(Resource::Data{int64(1) << 40, &failing}, false));
  ForeignStream reading(table, false);
  EXPECT_TRUE(translator.loadTableData(Resource::Data{int64(table.size()), &reading}, false));
  EXPECT_EQ(Text(translator.translate(u"B")), u"Be");
}

// Answers a table for every name and counts what it was asked.
class CountingManager : public Resource::NoManager
{
public:
  // Notes the request as "context|name", with null written as empty, so tests can check both how
  // often and with what the manager was asked.
  Resource::Data open(char8 const* context, char8 const* name) override
  {
    asked.push_back(std::string(context ? context : "") + "|" + (name ? name : ""));
    auto* stream = new FMemoryStream;
    stream->writeRaw(table.data(), int64(table.size()));
    // Writing leaves the position at the end; without the rewind the receiver would start reading
    // behind the table. The stream then goes to the caller, and the manager keeps no pointer to
    // it.
    stream->rewind();
    return Resource::Data{int64(table.size()), stream};
  }
  std::string table;
  std::vector<std::string> asked;
};

TEST(TranslatorTest, LoadTableFileReadsATableOncePerIdentifier)
{
  int32 const number = RTK::TypeNumber<Resource::NoManager>();
  // The registry is shared by the process, so the original entry is kept to be put back before the
  // local manager goes away.
  RTK::Any const original = RTK::Lookup(number);
  CountingManager manager;
  manager.table = CurrentTable("<LanguageTable><language key=\"de\">Deutsch</language></LanguageTable>"
                               "<StringTable><String Key=\"A\"><de>Ah</de></String></StringTable>");
  // Cast to the registered type, because the entry is looked up under the number of NoManager, not
  // of the derived class.
  RTK::Enter(number, static_cast<Resource::NoManager*>(&manager));

  GermanTranslator translator;
  EXPECT_EQ(translator.loadTableFile("bundle", u"Übersetzung/de.xml", "main"), kResultOk);
  // The same identifier again reports success without opening the file. Of the four calls only two
  // reach the manager: this one is answered from memory, and the null path is refused before
  // anything is opened. A null identifier does not prevent loading.
  EXPECT_EQ(translator.loadTableFile("bundle", u"Übersetzung/de.xml", "main"), kResultOk);
  EXPECT_EQ(translator.loadTableFile("bundle", u"other.xml", nullptr), kResultOk);
  EXPECT_EQ(translator.loadTableFile("bundle", nullptr, "none"), kResultFalse);
  ASSERT_EQ(manager.asked.size(), 2u);
  EXPECT_EQ(manager.asked[0], "bundle|Übersetzung/de.xml");
  EXPECT_EQ(Text(translator.translate(u"A")), u"Ah");
  // Files never register their languages.
  EXPECT_EQ(translator.languages().total(), 0);

  // Needed for later tests and for the next check, which uses a fresh identifier so that the load
  // is really attempted.
  RTK::Enter(number, original);
  // The null manager answers no bytes: the load fails.
  EXPECT_EQ(translator.loadTableFile("bundle", u"x.xml", "later"), kResultFalse);
}

TEST(TranslatorTest, GermanTableActivatedAnswersGermanEverywhere)
{
  Translator* translator = Translator::Instance();
  ASSERT_NE(translator, nullptr);
  // Must be asked once before activation: that call caches the key, and the check near the end
  // depends on it.
  Translator::TransConstString const before(u"Process Track Before");
  EXPECT_EQ(Text(before.Translated()), u"Process Track Before");

  std::string const table = CurrentTable("<StringTable>"
                                         "<String Key=\"Process Track Before\"><de>Spur vorher</de></String>"
                                         "<String Key=\"Process Track After\"><de>Spur danach</de></String>"
                                         "<String Key=\"Process Track Buffer\"><de>Spurpuffer</de></String>"
                                         "</StringTable>");
  translator->setCurrentLanguage("de");
  translator->setActive(true);
  EXPECT_EQ(Load(*translator, table), kResultOk);

  char8 code[ITranslator2::kLanguageCodeSize] = {};
  EXPECT_EQ(translator->getLanguageCode(code), kResultOk);
  EXPECT_STREQ(code, "de");
  EXPECT_EQ(Text(translator->translate(u"Process Track After")), u"Spur danach");
  char16 buffer[32];
  EXPECT_EQ(translator->translateToBuffer(u"Process Track Buffer", buffer, 32), kResultOk);
  EXPECT_EQ(Text(buffer), u"Spurpuffer");
  // Created after the load with an empty cache of its own, so its first question already gets the
  // German text.
  Translator::TransConstString const after(u"Process Track After");
  EXPECT_EQ(Text(after.Translated()), u"Spur danach");
  // The cache is never cleared: the constant used before activation keeps its key.
  EXPECT_EQ(Text(before.Translated()), u"Process Track Before");

  // Through the interface the class records hand out.
  FUnknown* shared = ClassFactory::Instance()->createInstance(ITranslator2::iid);
  ASSERT_NE(shared, nullptr);
  // The factory returns the translator's ITranslator2 part as FUnknown, so a static cast is
  // enough. It is the process-wide object, and the release below does not end its life.
  auto* interface = static_cast<ITranslator2*>(shared);
  EXPECT_EQ(Text(interface->translate(u"Process Track After")), u"Spur danach");
  shared->release();

  // Puts the shared translator back for other tests. The loaded texts may stay, since an inactive
  // translator answers the key pointer without using them.
  translator->setActive(false);
  translator->setCurrentLanguage(nullptr);
  char16 const* key = u"Process Track After";
  EXPECT_EQ(translator->translate(key), key);
}

TEST(TranslatorTest, GermanTableAnswersTheTimeUnits)
{
  Translator* translator = Translator::Instance();
  ASSERT_NE(translator, nullptr);
  std::string const table = CurrentTable("<StringTable>"
                                         "<String Key=\"hour\"><de>Stunde</de></String>"
                                         "<String Key=\"hours\"><de>Stunden</de></String>"
                                         "<String Key=\"minute\"><de>Minute</de></String>"
                                         "<String Key=\"minutes\"><de>Minuten</de></String>"
                                         "<String Key=\"second\"><de>Sekunde</de></String>"
                                         "<String Key=\"seconds\"><de>Sekunden</de></String>"
                                         "</StringTable>");
  // The language and the switch have to be set before the constants are asked. They are shared and
  // cache their first answer, so an earlier use while inactive would leave them English for good.
  translator->setCurrentLanguage("de");
  translator->setActive(true);
  EXPECT_EQ(Load(*translator, table), kResultOk);
  struct Case
  {
    // A reference, so the check runs on the shared constants themselves and their caches, not on
    // copies.
    Translator::TransConstString const& constant;
    char16 const* key;
    char16 const* german;
  } const cases[] = {
      {TimeUnitTexts::kHour, u"hour", u"Stunde"},      {TimeUnitTexts::kHours, u"hours", u"Stunden"},
      {TimeUnitTexts::kMinute, u"minute", u"Minute"},  {TimeUnitTexts::kMinutes, u"minutes", u"Minuten"},
      {TimeUnitTexts::kSecond, u"second", u"Sekunde"}, {TimeUnitTexts::kSeconds, u"seconds", u"Sekunden"},
  };
  for (Case const& c : cases)
  {
    EXPECT_EQ(Text(c.constant.key()), Text(c.key));
    EXPECT_EQ(Text(c.constant.Translated()), Text(c.german)) << Narrow(String(c.key));
  }
  translator->setActive(false);
  translator->setCurrentLanguage(nullptr);
}

TEST(TranslatorTest, InterfacesAnswerTheTranslatorsOwnPart)
{
  Translator translator;
  // The three ids must lead to one and the same pointer, the ITranslator2 part. With several bases
  // that address need not equal that of the whole object, hence the cast in the comparison.
  for (FUID const& iid : {FUnknown::iid, ITranslator::iid, ITranslator2::iid})
  {
    void* object = nullptr;
    EXPECT_EQ(translator.queryInterface(iid.data, &object), kResultOk);
    EXPECT_EQ(object, static_cast<ITranslator2*>(&translator));
  }
  // Starts non-null to prove that a failed query clears the pointer instead of leaving it
  // untouched.
  void* object = &translator;
  EXPECT_EQ(translator.queryInterface(IStringResult::iid.data, &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
  // Counting is only for show: both calls answer 1, so clients may pair them as usual while the
  // translator's life is managed elsewhere, here by the stack.
  EXPECT_EQ(translator.addRef(), 1u);
  EXPECT_EQ(translator.release(), 1u);
  EXPECT_EQ(translator.reserved(), kNotImplemented);
  EXPECT_EQ(MakeFuid(0xACA41C61, 0xEEA94EFE, 0x9C61A09F, 0xFC185D47).data[0], ITranslator::iid.data[0]);
  EXPECT_EQ(ITranslator2::iid.data[15], 0x52);

  FUnknown* first = ClassFactory::Instance()->createInstance(ITranslator::iid);
  EXPECT_EQ(first, static_cast<ITranslator2*>(Translator::Instance()));

  // Without a current language the system language's code answers.
  char8 code[ITranslator2::kLanguageCodeSize] = {'#'};
  EXPECT_EQ(translator.getLanguageCode(code), kResultOk);
  EXPECT_STREQ(code, SystemLanguage::codeOf(SystemLanguage::detect()));
  EXPECT_EQ(translator.getLanguageCode(nullptr), kResultOk);
}

TEST(TranslatorTest, LanguageTableHasFiftyRowsWithEqualCodesButChinese)
{
  LanguageRow const* rows = LanguageRows();
  EXPECT_EQ(Text(rows[0].name), u"English");
  // These are the codes that name the text elements in a table, such as <us> for English, so they
  // need not match the usual language codes.
  EXPECT_STREQ(rows[0].code, "us");
  EXPECT_STREQ(rows[3].code, "jp");
  EXPECT_EQ(Text(rows[49].name), u"Brazilian Portuguese");
  EXPECT_STREQ(rows[49].code, "bp");
  // Row 9 is the one exception: Chinese is detected by the full "zh_CN" but its texts go by "zh".
  for (int32 i = 0; i < kLanguageCount; ++i)
    if (i == 9)
    {
      EXPECT_STREQ(rows[i].detectionCode, "zh_CN");
      EXPECT_STREQ(rows[i].code, "zh");
    }
    else
      EXPECT_STREQ(rows[i].detectionCode, rows[i].code) << i;
  EXPECT_STREQ(SystemLanguage::codeOf(9), "zh");
  // Valid rows are 0 to 49; the first index past the end and a negative one both answer null.
  EXPECT_EQ(SystemLanguage::codeOf(50), nullptr);
  EXPECT_EQ(SystemLanguage::codeOf(-1), nullptr);
}

// Sets the four locale variables for one case and puts the old values back.
class LocaleEnvironment
{
public:
  // The arguments follow the order of kNames. Null removes the variable, while an empty string
  // sets it to empty, and the cases below use both.
  LocaleEnvironment(char const* language, char const* all, char const* messages, char const* lang)
  {
    char const* values[4] = {language, all, messages, lang};
    for (int i = 0; i < 4; ++i)
    {
      char const* old = std::getenv(kNames[i]);
      // Copied at once, because setenv or unsetenv may invalidate the pointer from getenv. The
      // flag beside it tells an unset variable from an empty one, as both are saved as an empty
      // string.
      m_saved[i] = old ? old : "";
      m_had[i] = old != nullptr;
      if (values[i])
        setenv(kNames[i], values[i], 1);
      else
        unsetenv(kNames[i]);
    }
  }
  // Variables that did not exist before are removed rather than set to empty, so the environment
  // ends exactly as it was found.
  ~LocaleEnvironment()
  {
    for (int i = 0; i < 4; ++i)
      if (m_had[i])
        setenv(kNames[i], m_saved[i].c_str(), 1);
      else
        unsetenv(kNames[i]);
  }

private:
  static constexpr char const* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::string m_saved[4];
  bool m_had[4];
};

TEST(TranslatorTest, SystemLanguageComesFromTheFirstMatchingLocaleVariable)
{
  struct Case
  {
    char const* language;
    char const* all;
    char const* messages;
    char const* lang;
    // The expected row number. Row 0, English, is also the answer when nothing matches. Precedence
    // runs from left to right: in the fourth case LC_ALL "it_IT" gives 5 although LC_MESSAGES and
    // LANG name other languages.
    int32 row;
  } const cases[] = {
      {nullptr, nullptr, nullptr, nullptr, 0},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", 1},
      {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", 2},
      {nullptr, "it_IT", "fr_FR.UTF-8", "de_DE.UTF-8", 5},
      {"sv:da", "it_IT", "fr_FR", "de_DE", 28},
      {"xx:en_GB:da_DK", "it_IT", nullptr, nullptr, 11}, // entries that match no row are passed over
      {"", "C.UTF-8", nullptr, "pl_PL.UTF-8", 20},       // so are C and an empty list
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", 9},
      {nullptr, nullptr, nullptr, "zh_TW.UTF-8", 0}, // Chinese only as zh_CN
      {nullptr, nullptr, nullptr, "POSIX", 0},
      {"nl_BE:", nullptr, nullptr, nullptr, 18},
  };
  for (Case const& c : cases)
  {
    // Lives for one pass of the loop, so the old values are back before the next case saves them
    // again.
    LocaleEnvironment environment(c.language, c.all, c.messages, c.lang);
    // Calls fromEnvironment directly because detect runs only once and could not follow the
    // changing variables. For "xx:en_GB:da_DK" it skips "xx" and stops at "en_GB", row 11, without
    // reaching Danish.
    EXPECT_EQ(SystemLanguage::fromEnvironment(), c.row)
        << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
  }
  // Detection runs once and agrees with get while nothing overrides it.
  EXPECT_EQ(SystemLanguage::get(), SystemLanguage::detect());
}
} // namespace
} // namespace Tolvarine
