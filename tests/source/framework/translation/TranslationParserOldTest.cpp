/*
 * Runs small translation tables through TranslationParserOld and checks what reaches the receiver,
 * which message a failure leaves and where the cursor then stands. Parse builds a parser for one
 * table and reduces the result to an Outcome, while RecordingReceiver copies what it is given so
 * that it can be checked once the parser is gone. A list of cases pins the messages and size
 * limits. Further tests compare characters with Windows-1252 and, through python3, with Shift-JIS;
 * the last ones follow the error text to the alert dialog.
 */
#include "source/framework/translation/TranslationParserOld.h"

#include "source/framework/objects/ApplicationContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Tolvarine
{
namespace
{
struct Delivery
{
  std::u16string key;
  std::string language;
  std::u16string text;
  tresult result;
};

// Keeps the first text of each key and language, as the translator does, and can stop the table.
class RecordingReceiver : public ITranslationReceiver
{
public:
  // Code and name are copied, so nothing here depends on how long the parser keeps its buffers.
  tresult addLanguage(char8 const* code, char16 const* name) override
  {
    languages.emplace_back(code, name);
    return kResultOk;
  }
  tresult addString(char16 const* key, char8 const* code, char16 const* text) override
  {
    tresult result = kResultOk;
    for (Delivery const& earlier : strings)
      if (earlier.key == key && earlier.language == code)
        result = kResultFalse;
    // The size before the push is this call's index: stopAt 1 stops at the second string, and -1
    // never matches. The stop answer replaces a repeat's kResultFalse, and the call is recorded in
    // either case.
    if (int32(strings.size()) == stopAt)
      result = kStopParsing;
    strings.push_back(Delivery{key, code, text, result});
    return result;
  }

  std::vector<std::pair<std::string, std::u16string>> languages;
  std::vector<Delivery> strings;
  int32 stopAt = -1;
};

// error is empty both when the parser has no message and when it has an empty one; hasError tells
// the two apart.
struct Outcome
{
  bool ok;
  std::string error;
  bool hasError;
  int32 lines;
};

Outcome Parse(std::string const& table, RecordingReceiver* receiver = nullptr, bool registerLanguages = true)
{
  // The parser gets a bare pointer and a length, so the table must outlive it. The message is
  // copied into the Outcome before the parser goes.
  TranslationParserOld parser(receiver, table.data(), uint32(table.size()), registerLanguages);
  bool const ok = parser.parseContent(nullptr);
  return Outcome{ok, parser.error() ? parser.error() : "", parser.error() != nullptr, parser.lineCount()};
}

// A name with attributes is repeated whole in the end tags too. That does not matter where the
// nesting limit ends the parse before the first end tag.
std::string Nested(std::string const& name, int32 levels, std::string const& inner = "")
{
  std::string table;
  for (int32 i = 0; i < levels; ++i)
    table += "<" + name + ">";
  table += inner;
  for (int32 i = 0; i < levels; ++i)
    table += "</" + name + ">";
  return table;
}

// Takes a copy, because toMultiByte converts the String in place. A null text becomes an empty
// one, since std::string must not be built from null.
std::string Utf8(String text)
{
  text.toMultiByte(kCP_Utf8);
  return text.text8() ? text.text8() : "";
}

// error has three states: null means the parse succeeds, an empty text means it fails without a
// message, and any other text is the exact message expected.
struct MessageCase
{
  char const* name;
  std::string table;
  char const* error; // null: the parse succeeds
};

// Leaves a String element open with its key set, so a case can go straight on to what may follow
// inside it. This and kLongText must stand before kMessageCases, because globals of one file are
// built from top to bottom and the list uses both.
std::string const kString = "<StringTable><String Key=\"k\">";
// The limits turn on 32000: a comment of 31999 bytes passes and one of 32000 fails. The attribute
// rows agree with element name, attribute name and value sharing that space, each with a
// terminator: 7 for String, 4 for Key and 31988 + 1 for the value make exactly 32000, and one byte
// more fails.
std::string const kLongText(32000, 'x');

// One row per message and per edge case of the old format; the four "too long" texts are the mended
// ones, and the limits sit right at the work area's size.
std::vector<MessageCase> const kMessageCases = {
    {"OnlyWhitespace", " \t\r\n \n", nullptr},
    {"OpenElementAtEnd", "<StringTable>", ""},
    {"OpenLanguageElementAtEnd", kString + "<de>Hallo", ""},
    {"NonClosedComment", "<!-- never closed", "Non closed comment"},
    {"CommentOfWorkAreaSizeMinusOne", "<!--" + std::string(31999, 'c') + "-->", nullptr},
    {"CommentOfWorkAreaSize", "<!--" + std::string(32000, 'c') + "-->", "Too long comment"},
    {"BangWithoutDashes", "<!DOCTYPE x>", "Non supported '<!' tag"},
    {"BangWithOneDash", "<!-x-->", "Non supported '<!' tag"},
    {"NonClosedInstruction", "<?xml version=\"1.0\"", "Non closed processing instruction ( '<? ... ?>')"},
    {"InstructionOfWorkAreaSizeMinusOne", "<?" + std::string(31999, 'p') + "?>", nullptr},
    {"InstructionOfWorkAreaSize", "<?" + std::string(32000, 'p') + "?>", "Too long processing instruction"},
    {"EndTagAtTopLevel", "</StringTable>", "Non expected end tag"},
    {"EndTagOfAnotherElement", "<StringTable></LanguageTable>", "Non expected end tag"},
    {"EndTagWithoutName", "<StringTable></ >", "Non expected end tag"},
    {"EndTagWithSpaceBeforeClose", "<StringTable></StringTable >", nullptr},
    // A line break after the name belongs to the name.
    {"EndTagWithLineBreakAfterName", "<StringTable></StringTable\r\n>", "Non expected end tag"},
    {"EndTagWithSpaceAndLineBreakBeforeClose", "<StringTable></StringTable \r\n>", nullptr},
    {"EndTagWithOtherCharBeforeClose", "<StringTable></StringTable x>", "syntax error at end tag"},
    {"EightAttributes",
     kString + "<de>x</de></String><String a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\">",
     "The string tag requires a single 'key' attribute with value!"},
    {"NinthAttribute", "<x a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\">",
     "Too many attribute/value pairs"},
    {"AttributeWithoutEquals", "<LanguageTable><language key \"de\">", "Attribute field not valid"},
    {"AttributeInSingleQuotes", "<StringTable><String Key='k'>", "Attribute value invalid (or too long)"},
    {"AttributeValueFillingTheArea",
     "<StringTable><String Key=\"" + std::string(32000 - 11, 'v') + "\"></String></StringTable>",
     "Attribute value invalid (or too long)"},
    {"AttributeValueJustFitting",
     "<StringTable><String Key=\"" + std::string(32000 - 12, 'v') + "\"></String></StringTable>", nullptr},
    {"NameNotLegal", "<-x>", "Name is not legal"},
    {"AttributeNameNotLegal", "<StringTable><String \"k\">", "Name is not legal"},
    {"NameFillingTheArea", "<" + std::string(32000, 'n') + ">", "Name too long"},
    {"NameJustFitting", "<" + std::string(31999, 'n') + ">", "This tag is not supported in that context!"},
    {"UnknownTopLevelTag", "<Strings></Strings>", "This tag is not supported in that context!"},
    {"TabAfterElementName", "<StringTable\t></StringTable>", "This tag is not supported in that context!"},
    {"LineBreakAfterElementName", "<StringTable\n></StringTable>",
     "This tag is not supported in that context!"},
    {"OtherTagInLanguageTable", "<LanguageTable><lang key=\"de\">",
     "This tag is not supported in that context!"},
    {"AttributeOnTopLevelTag", "<Translation version=\"1\">",
     "This tag doesn't support attributes (or unknown tag)!"},
    {"AttributeOnUnknownTag", "<Table a=\"1\">", "This tag doesn't support attributes (or unknown tag)!"},
    {"LanguageWithoutAttribute", "<LanguageTable><language>",
     "The language tag requires a single key/value pair!"},
    {"LanguageWithTwoAttributes", "<LanguageTable><language key=\"de\" name=\"x\">",
     "The language tag requires a single key/value pair!"},
    {"LanguageWithOtherAttribute", "<LanguageTable><language Key=\"de\">",
     "This tag doesnt support this attribute name!"},
    {"StringWithoutAttribute", "<StringTable><String>",
     "The string tag requires a single 'key' attribute with value!"},
    {"StringWithLowerCaseKey", "<StringTable><String key=\"k\">",
     "The string tag doesn't support this attribute name!"},
    {"StringInsideString", kString + "<String Key=\"j\">", "The string key is already set!"},
    {"LanguageElementWithoutString", "<StringTable><de>", "You must set the string key first!"},
    {"LanguageElementWithAttributes", kString + "<de a=\"1\">",
     "Attribute/value pairs are not supported in that context!"},
    {"ElementInsideLanguageElement", kString + "<de><fr>", "You haven't finished the previous translation!"},
    {"TextInLanguageTable", "<LanguageTable> German",
     "The language code is not set! Can't read a language name yet!"},
    {"TextAtTopLevel", "  hello", "The context is not valid for raw text yet!"},
    {"TextInsideTranslation", "<Translation>hello</Translation>",
     "The context is not valid for raw text yet!"},
    {"TextInStringTable", "<StringTable>hello", "The key is not set!"},
    {"TextInString", kString + "hello", "The language is not set!"},
    {"EmptyTranslation", "<Translation/>", ""},
    {"EmptyTables", "<Translation><LanguageTable/><StringTable/></Translation>", nullptr},
    // A text too long for the work area fails everywhere, also where no element is left open.
    {"TextFillingTheAreaInLanguage", kString + "<de>" + kLongText + "</de>", ""},
    {"TextFillingTheAreaAtTopLevel", kLongText, ""},
    {"NestedToTheLimit", Nested("Translation", TranslationParserOld::kMaxNesting), nullptr},
    {"NestedPastTheLimit", Nested("Translation", TranslationParserOld::kMaxNesting + 1),
     "Too deeply nested elements"},
    {"EmptyElementPastTheLimit", Nested("Translation", TranslationParserOld::kMaxNesting, "<StringTable/>"),
     "Too deeply nested elements"},
    {"LanguagesNestedPastTheLimit",
     "<LanguageTable>" + Nested("language key=\"de\"", TranslationParserOld::kMaxNesting),
     "Too deeply nested elements"},
};

// gtest finds this overload by argument-dependent lookup and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(MessageCase const& c, std::ostream* os)
{
  *os << c.name;
}

class TranslationParserOldMessageTest : public testing::TestWithParam<MessageCase>
{
};

TEST_P(TranslationParserOldMessageTest, EndsWithTheMessageOfItsFirstFailure)
{
  MessageCase const& c = GetParam();
  RecordingReceiver receiver;
  Outcome const outcome = Parse(c.table, &receiver);
  EXPECT_EQ(outcome.ok, c.error == nullptr);
  EXPECT_EQ(outcome.error, c.error ? c.error : "");
  // A failure without a message leaves the error empty, never a stale or invented one.
  EXPECT_EQ(outcome.hasError, c.error && *c.error);
}

// The lambda makes the case's name part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tables, TranslationParserOldMessageTest, testing::ValuesIn(kMessageCases),
                         [](testing::TestParamInfo<MessageCase> const& info)
                         { return std::string(info.param.name); });

TEST(TranslationParserOldTest, DeliversLanguagesAndStringsWithTheirWhitespaceAndEscapes)
{
  // The literal is split after \xD6 because a hex escape swallows every hex digit that follows,
  // and the "f" of "ffnen" is one.
  std::string const table = "<?old table?>\r\n<Translation>\n"
                            "  <LanguageTable>\n"
                            "    <language key=\"de\">Deutsch</language>\n"
                            "    <language key=\"fr\"> Fran\\\"cais </language>\n"
                            "    <language key=\"it\"/>\n"
                            "  </LanguageTable>\n"
                            "  <StringTable>\n"
                            "    <String Key=\"Save \\\"all\\\"\\n\\tnow\\x\">\n"
                            "      <de>  Alle \\<speichern\\> \\\\ \\n\\t\\q  </de>\n"
                            "      <!-- between -->\n"
                            "      <fr></fr>\n"
                            "      <us>Save all</us>\n"
                            "    </String>\n"
                            "    <String Key=\"Open\"><de>\xD6"
                            "ffnen</de></String>\n"
                            "  </StringTable>\n"
                            "</Translation>\n";
  RecordingReceiver receiver;
  Outcome const outcome = Parse(table, &receiver);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_FALSE(outcome.hasError);

  // The "it" element has no text and so delivers no language.
  ASSERT_EQ(receiver.languages.size(), 2u);
  EXPECT_EQ(receiver.languages[0].first, "de");
  EXPECT_EQ(receiver.languages[0].second, u"Deutsch");
  EXPECT_EQ(receiver.languages[1].first, "fr");
  EXPECT_EQ(receiver.languages[1].second, u" Fran\"cais ");

  // The texts are de and us under the first key and de under the second. The first key stays in
  // force across the comment and the empty fr element.
  ASSERT_EQ(receiver.strings.size(), 3u);
  // In a key, the escaped quote, \n and \t become their characters, while the unknown \x keeps its
  // backslash.
  std::u16string const key = u"Save \"all\"\n\tnow\\x";
  EXPECT_EQ(receiver.strings[0].key, key);
  EXPECT_EQ(receiver.strings[0].language, "de");
  // The escaped opening bracket, the double backslash, \n and \t are resolved. A backslash before
  // the closing bracket or before q is no escape and stays. The spaces at both ends belong to the
  // text.
  EXPECT_EQ(receiver.strings[0].text, u"  Alle <speichern\\> \\ \n\t\\q  ");
  // An empty language element delivers nothing.
  EXPECT_EQ(receiver.strings[1].language, "us");
  EXPECT_EQ(receiver.strings[1].text, u"Save all");
  EXPECT_EQ(receiver.strings[2].key, u"Open");
  EXPECT_EQ(receiver.strings[2].text, u"\u00D6ffnen");
}

TEST(TranslationParserOldTest, CommentInsideALanguageElementSplitsItsText)
{
  RecordingReceiver receiver;
  Outcome const outcome = Parse(
      "<StringTable><String Key=\"k\"><de> eins <!-- x --> zwei </de></String></StringTable>", &receiver);
  // Both halves arrive under the same key and language. The receiver answers kResultFalse to the
  // second, and the parse still succeeds, so that answer does not stop it as kStopParsing would.
  ASSERT_TRUE(outcome.ok) << outcome.error;
  ASSERT_EQ(receiver.strings.size(), 2u);
  EXPECT_EQ(receiver.strings[0].text, u" eins ");
  EXPECT_EQ(receiver.strings[0].result, kResultOk);
  EXPECT_EQ(receiver.strings[1].text, u" zwei ");
  EXPECT_EQ(receiver.strings[1].result, kResultFalse);
}

TEST(TranslationParserOldTest, LanguagesArePassedOnlyWhenAskedAndTablesParseWithoutReceiver)
{
  std::string const table = "<LanguageTable><language key=\"de\">Deutsch</language></LanguageTable>"
                            "<StringTable><String Key=\"k\"><de>x</de></String></StringTable>";
  RecordingReceiver receiver;
  // With the flag off, the language table is still parsed but not passed on; the strings arrive as
  // usual.
  EXPECT_TRUE(Parse(table, &receiver, false).ok);
  EXPECT_TRUE(receiver.languages.empty());
  EXPECT_EQ(receiver.strings.size(), 1u);
  EXPECT_TRUE(Parse(table, nullptr).ok);
  // Without a receiver a faulty table still ends with its message.
  EXPECT_EQ(Parse(table + "<x>", nullptr).error, "This tag is not supported in that context!");
}

TEST(TranslationParserOldTest, StopAnswerEndsTheParseKeepingEarlierStrings)
{
  RecordingReceiver receiver;
  receiver.stopAt = 1;
  Outcome const outcome =
      Parse("<StringTable><String Key=\"a\"><de>1</de></String><String Key=\"b\"><de>2</de>"
            "</String><String Key=\"c\"><de>3</de></String></StringTable>",
            &receiver);
  EXPECT_FALSE(outcome.ok);
  // A stop counts as a failure but leaves no message, since the table itself is not at fault.
  EXPECT_FALSE(outcome.hasError);
  ASSERT_EQ(receiver.strings.size(), 2u);
  EXPECT_EQ(receiver.strings[0].key, u"a");
  // The second string is there because the receiver stores it before its answer takes effect; "c"
  // is not reached.
  EXPECT_EQ(receiver.strings[1].key, u"b");
}

// Other 8-bit texts are read as Windows-1252 and keep their letters.
TEST(TranslationParserOldTest, LatinTextsArriveAsTheirWindows1252Characters)
{
  // 0x80 and 0x9F are where Windows-1252 departs from Latin-1: they become U+20AC and U+0178. The
  // other four bytes equal their Unicode values.
  struct
  {
    char byte;
    char16_t expected;
  } const cases[] = {{'\xC4', u'\u00C4'}, {'\xE9', u'\u00E9'}, {'\xDF', u'\u00DF'},
                     {'\x80', u'\u20AC'}, {'\x9F', u'\u0178'}, {'\xFF', u'\u00FF'}};
  for (auto const& c : cases)
  {
    RecordingReceiver receiver;
    std::string const table =
        std::string("<StringTable><String Key=\"k\"><de>") + c.byte + "</de></String></StringTable>";
    ASSERT_TRUE(Parse(table, &receiver).ok);
    ASSERT_EQ(receiver.strings.size(), 1u);
    EXPECT_EQ(receiver.strings[0].text, std::u16string(1, c.expected)) << int(uint8_t(c.byte));
  }
}

// Writes the low byte first, as python's utf-16-le does, so U+00D6 gives "d600". A character
// beyond U+FFFF takes two units and so eight digits.
std::string Utf16LeHex(std::u16string const& text)
{
  std::string hex;
  char digits[8];
  for (char16_t unit : text)
  {
    std::snprintf(digits, sizeof digits, "%02x%02x", unsigned(unit & 0xFF), unsigned(unit >> 8));
    hex += digits;
  }
  return hex;
}

// The Japanese text's bytes unchanged, as the independent decoder reads them.
std::string PythonShiftJisAsUtf16LeHex(std::string const& bytes)
{
  // The bytes travel as hex digits, so none of them needs quoting in the shell.
  std::string hex;
  char digits[4];
  for (char b : bytes)
  {
    // Without the cast to uint8_t, a signed char 0x93 would widen to ffffff93.
    std::snprintf(digits, sizeof digits, "%02x", unsigned(uint8_t(b)));
    hex += digits;
  }
  // The shell gets the script in single quotes, so the script itself uses double quotes, and hex
  // becomes argv[1]. When the decoding fails nothing has been written yet, so the caller sees an
  // empty result.
  std::string const command = "/usr/bin/python3 -c 'import sys; "
                              "sys.stdout.write(bytes.fromhex(sys.argv[1]).decode(\"shift_jis_2004\")"
                              ".encode(\"utf-16-le\").hex())' " +
                              hex;
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
      output.append(chunk, n);
    pclose(pipe);
  }
  return output;
}

TEST(TranslationParserOldTest, JapaneseTextsArriveAsTheirShiftJisCharacters)
{
  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "skipped: package python3 missing";
  // Kanji, kana and punctuation, trail bytes 0x5C followed by "n" (no escape in Japanese texts) and a
  // character of the second plane of JIS X 0213.
  std::string const text = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\x5C"
                           "n\x8E\xA6\x83\x5C\x83\x74\x83\x67\x81\x41"
                           "\x94\x5C\x97\xCD\x81\x42\x87\xA0 end";
  std::string const expected = PythonShiftJisAsUtf16LeHex(text);
  ASSERT_FALSE(expected.empty());
  // Both spellings must select the Japanese decoding, and the receiver gets the code as the table
  // wrote it.
  for (char const* code : {"jp", "JP"})
  {
    RecordingReceiver receiver;
    std::string const table = std::string("<StringTable><String Key=\"Display\"><") + code + ">" + text +
                              "</" + code + "></String></StringTable>";
    Outcome const outcome = Parse(table, &receiver);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ASSERT_EQ(receiver.strings.size(), 1u);
    EXPECT_EQ(receiver.strings[0].key, u"Display");
    EXPECT_EQ(receiver.strings[0].language, code);
    EXPECT_EQ(Utf16LeHex(receiver.strings[0].text), expected) << code;
  }
}

TEST(TranslationParserOldTest, DeepNestingFailsCleanlyWithoutExhaustingTheStack)
{
  // One table nests plain elements and the other language elements, so the limit has to hold on
  // both ways down. The parse must end at the limit, long before level 100000.
  for (std::string const& table :
       {Nested("Translation", 100000),
        "<LanguageTable>" + Nested("language key=\"de\"", 100000) + "</LanguageTable>"})
  {
    Outcome const outcome = Parse(table);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "Too deeply nested elements");
  }
}

TEST(TranslationParserOldTest, CountsLineEndsInSkippedWhitespace)
{
  // A carriage return with its line feed counts once, and either of them alone counts once, so
  // "\r\r\n" makes 2. The rows with an unknown tag fail, and the count must still be readable
  // afterwards.
  struct
  {
    char const* table;
    int32 lines;
  } const cases[] = {{"\n\n", 2},   {"\r\n\r\n", 2}, {"\n\r\n", 2},
                     {"\r\r\n", 2}, {"\n<x>", 1},    {" \r \n\t<x>", 2}};
  for (auto const& c : cases)
    EXPECT_EQ(Parse(c.table).lines, c.lines) << c.table;
}

TEST(TranslationParserOldTest, ErrorTextShowsTheLinesBeforeAndTheBytesAfterTheCursor)
{
  std::string const table = "<StringTable>\n<String Key=\"a\">\n<de>x</de>\n</String>\n<String Key='b'>\n"
                            "<de>y</de>\n</String>\n</StringTable>\n";
  TranslationParserOld parser(nullptr, table.data(), uint32(table.size()), true);
  EXPECT_FALSE(parser.parseContent(nullptr));
  // The parse fails at the single quote in the fifth line, with four line ends behind it.
  EXPECT_EQ(parser.lineCount(), 4);
  String text;
  parser.errorContext(text);
  // Two whole lines before the cursor's make the piece 30 bytes long.
  EXPECT_EQ(Utf8(text), "Attribute value invalid (or too long)\n\n<de>x</de>\n</String>\n<String Key="
                        "  <====== HERE ======  'b'>\n<de>y</de>\n</String>\n</StringTable>\n");

  // At most 300 bytes before and 200 after the cursor; a short first line needs more lines for 30 bytes.
  std::string const flat = std::string(400, 'y') + "<" + std::string(400, 'z');
  TranslationParserOld flatParser(nullptr, flat.data(), uint32(flat.size()), true);
  EXPECT_FALSE(flatParser.parseContent(nullptr));
  flatParser.errorContext(text);
  // The cursor stands at the bracket behind the 400 "y", so the 200 bytes after it are that
  // bracket and 199 "z". errorContext replaces what text held from the call before.
  EXPECT_EQ(Utf8(text), "The context is not valid for raw text yet!\n\n" + std::string(300, 'y') +
                            "  <====== HERE ======  <" + std::string(199, 'z'));

  // The five short lines before the cursor make only 9 bytes. The line of 40 letters and its line
  // end bring the piece to 50, so the search ends there and the first line is left out.
  std::string const shortLines = "<StringTable>\n" + std::string(40, 'L') + "\na\nb\nc\nd\ne<x>";
  TranslationParserOld shortParser(nullptr, shortLines.data(), uint32(shortLines.size()), true);
  EXPECT_FALSE(shortParser.parseContent(nullptr));
  shortParser.errorContext(text);
  EXPECT_EQ(Utf8(text),
            "The key is not set!\n\n" + std::string(40, 'L') + "\na\nb\nc\nd\ne  <====== HERE ======  <x>");
}

// Answers at once without showing anything and copies what it needs of each request, so a test can
// look at it after reportError has returned.
class RecordingDialog : public Core::Reference, public Alert::IDialog
{
public:
  Alert::Answer ask(Alert::Request const& request) override
  {
    requests.push_back({request.kind, Utf8(request.message),
                        request.button1.isEmpty() && request.button2.isEmpty() && request.button3.isEmpty(),
                        request.value, request.object});
    return Alert::Answer{1, nullptr, false};
  }
  struct Seen
  {
    int32 kind;
    std::string message;
    bool noButtons;
    int32 value;
    FUnknown* object;
  };
  std::vector<Seen> requests;
};

TEST(TranslationParserOldTest, ReportsTheErrorTextOnceThroughTheAlertService)
{
  // The dialog is reference counted and therefore lives on the heap; the test gives up its
  // reference with release at the end.
  auto* dialog = new RecordingDialog;
  SetAlertDialog(dialog);
  std::string const table = "<Table a=\"1\">";
  TranslationParserOld parser(nullptr, table.data(), uint32(table.size()), true);
  EXPECT_FALSE(parser.parseContent(nullptr));
  parser.reportError();
  ASSERT_EQ(dialog->requests.size(), 1u);
  EXPECT_EQ(dialog->requests[0].kind, 0);
  // The cursor is behind the whole tag, which is also the end of the table, so nothing follows the
  // marker.
  EXPECT_EQ(
      dialog->requests[0].message,
      "This tag doesn't support attributes (or unknown tag)!\n\n<Table a=\"1\">  <====== HERE ======  ");
  EXPECT_TRUE(dialog->requests[0].noButtons);
  EXPECT_EQ(dialog->requests[0].value, 0);
  EXPECT_EQ(dialog->requests[0].object, nullptr);
  // Takes the dialog out of the service before the test lets go of it, so that the service does
  // not keep a pointer to a deleted object. The requests have to be read before the release.
  SetAlertDialog(nullptr);
  dialog->release();
}
} // namespace
} // namespace Tolvarine
