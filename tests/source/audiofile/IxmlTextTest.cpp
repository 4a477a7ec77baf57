/*
 * Checks how metadata texts are merged and how iXML text is read and edited, partly against fixed
 * results and partly against Python's own XML and regular expression modules. Block and Attr build
 * the XML input, ReadIxmlPrivateAttributes turns it into name and value pairs, and PairsAsJson
 * brings those into the form the SAX script prints, so two independent parsers can be compared as
 * plain bytes. The Python helper hands back process failures as text, so a machine without python3
 * fails these comparisons instead of skipping them.
 */
#include "WaveTestSupport.h"

#include "source/audiofile/IxmlText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace
{
// python3 runs the script with the text on standard input and answers on standard output.
QByteArray Python(char const* script, QByteArray const& input)
{
  QProcess process;
  process.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(script)});
  if (!process.waitForStarted(60000))
    return "python3 did not start";
  process.write(input);
  // The scripts read standard input to its end, so without this they would wait until the time-out
  // below.
  process.closeWriteChannel();
  if (!process.waitForFinished(120000))
    return "python3 did not finish";
  // Standard error is appended, so a Python traceback becomes part of the compared bytes and
  // breaks the match.
  return process.readAllStandardOutput() + process.readAllStandardError();
}

// The NAME and VALUE texts of each ATTR of the private block, as Python's SAX parser sees them.
char const* const kSaxPairs = R"(
import sys, json, xml.sax
class H(xml.sax.ContentHandler):
    def __init__(self):
        super().__init__(); self.path = []; self.pairs = []; self.text = None
    def startElement(self, name, attrs):
        self.path.append(name)
        if self.path[-4:-1] == ['TOLVARINE', 'ATTR_LIST', 'ATTR'] and name in ('NAME', 'VALUE'):
            self.text = ''
        if self.path[-3:] == ['TOLVARINE', 'ATTR_LIST', 'ATTR']:
            self.pairs.append(['', ''])
    def characters(self, content):
        if self.text is not None: self.text += content
    def endElement(self, name):
        if self.text is not None:
            self.pairs[-1][0 if name == 'NAME' else 1] = self.text.strip() and self.text or ''
            self.text = None
        self.path.pop()
h = H(); xml.sax.parseString(sys.stdin.buffer.read(), h); print(json.dumps(h.pairs, separators=(",", ":")))
)";

// Gives compact JSON such as [["a","b"]], the same spacing json.dumps produces with the separators
// set in the script. json.dumps escapes characters beyond ASCII while Qt writes them as UTF-8, so
// the compared texts have to stay ASCII.
QByteArray PairsAsJson(TIxmlAttributeList const& list)
{
  QJsonArray array;
  for (auto const& pair : list)
    array.append(QJsonArray{pair.first, pair.second});
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray Block(QByteArray const& attrs)
{
  return "<TOLVARINE><ATTR_LIST>" + attrs + "</ATTR_LIST></TOLVARINE>";
}
// Name and value go in as they are, without escaping, so a "<" or "&" in them would make the XML
// malformed.
QByteArray Attr(QByteArray const& name, QByteArray const& value)
{
  return "<ATTR><NAME>" + name + "</NAME><VALUE>" + value + "</VALUE></ATTR>";
}
} // namespace

TEST(IxmlTextTest, MergeRuleOfNewValues)
{
  struct TCase
  {
    char const* current;
    char const* incoming;
    char const* result;
    bool changed;
  };
  // A text without a marker fills only an empty current text. With a marker the new text wins:
  // each #Source# is replaced by the current text and #Remove# vanishes, so "x#Source#y#Source#"
  // on "A" gives "xAyA". The flag tells whether the text differs afterwards, hence false for
  // "#Source##Remove#", which yields "A" again. Markers are case-sensitive.
  TCase const cases[] = {
      {"A", "#Source#B", "AB", true},
      {"A", "#Remove#", "", true},
      {"", "#Remove#", "", false},
      {"A", "B", "A", false},
      {"", "B", "B", true},
      {"A", "#Source##Remove#", "A", false},
      {"A", "x#Source#y#Source#", "xAyA", true},
      {"A", "#source#", "A", false},
  };
  for (TCase const& c : cases)
  {
    QString text = QString::fromUtf8(c.current);
    EXPECT_EQ(MergeMetaText(text, QString::fromUtf8(c.incoming)), c.changed)
        << c.current << " " << c.incoming;
    EXPECT_EQ(text, QString::fromUtf8(c.result)) << c.current << " " << c.incoming;
  }
  EXPECT_EQ(sourceMarker, QStringLiteral("#Source#"));
  EXPECT_EQ(removeMarker, QStringLiteral("#Remove#"));
}

TEST(IxmlTextTest, FixedFieldsAndByteArrays)
{
  char field[32];
  std::memset(field, 0, sizeof(field));
  QByteArray const forty(40, 'x');
  // The 32 bytes hold no terminating zero, so the merge has to take its limit from the size
  // argument.
  char source[32];
  std::memcpy(source, forty.constData(), 32);
  // The source field holds the first 32 bytes; the target is full, without a terminating zero.
  ASSERT_TRUE(MergeMetaTextField(field, source, 32));
  EXPECT_EQ(QByteArray(field, 32), QByteArray(32, 'x'));

  char small[32] = "hello world";
  char remove[32] = "#Source##Remove#!";
  char five[32] = "#Remove#abcde";
  // The new text is shorter than "hello world", so the 27 bytes after "abcde" must all be zero;
  // otherwise the old " world" would remain behind it.
  ASSERT_TRUE(MergeMetaTextField(small, five, 32));
  EXPECT_EQ(QByteArray(small, 32), QByteArray("abcde") + QByteArray(27, '\0'));
  // Works on the "abcde" left by the merge above, so the order of these two calls matters.
  ASSERT_TRUE(MergeMetaTextField(small, remove, 32));
  EXPECT_EQ(QByteArray(small, 6), QByteArray("abcde!"));

  // Both arrays go on after a zero byte, and the text of each ends there: "old" and "#Source#+"
  // give "old+", and neither "rest" nor "junk" survives.
  QByteArray target("old\0rest", 8);
  EXPECT_TRUE(MergeMetaTextBytes(target, QByteArray("#Source#+\0junk", 14)));
  EXPECT_EQ(target, QByteArray("old+"));
  EXPECT_FALSE(MergeMetaTextBytes(target, "new"));
}

TEST(IxmlTextTest, ElementLinesAreEscapedAndOldElementsRemoved)
{
  QString text = QStringLiteral("<BWFXML>\n<BEXT>\n\t<BWF_DESCRIPTION>old\nline</BWF_DESCRIPTION>\n"
                                "\t<bwf_description>lower</bwf_description>\n"
                                "\t<BWF_ORIGINATOR>keep</BWF_ORIGINATOR>\n</BEXT>\n</BWFXML>");
  QString const original = text;
  QStringList lines;
  // The call does two things: it appends the escaped element to the lines and cuts the old
  // elements of that name out of the text, whatever their case and even across a line break. An
  // empty value, as for BWF_UMID, adds no line.
  AddIxmlElement(lines, "BWF_DESCRIPTION", QStringLiteral("Tom & Jerry <live>"), text);
  AddIxmlElement(lines, "BWF_UMID", QString(), text);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0], QStringLiteral("\t<BWF_DESCRIPTION>Tom &amp; Jerry &lt;live&gt;</BWF_DESCRIPTION>"));

  // Python's re with the same expression (case-insensitive, lazy, "." across lines) removes the same.
  QByteArray const expected = Python(
      "import sys,re; t=sys.stdin.read(); sys.stdout.write(re.sub(r'<BWF_DESCRIPTION>.*?</BWF_DESCRIPTION>',"
      " '', t, flags=re.S|re.I))",
      original.toUtf8());
  EXPECT_EQ(text.toUtf8(), expected);
  EXPECT_TRUE(text.contains(QStringLiteral("<BWF_ORIGINATOR>keep</BWF_ORIGINATOR>")));

  // The rebuilt block is well-formed XML, and the value reads back as written.
  QByteArray const document = ("<BWFXML><BEXT>\n" + lines.join('\n') + "\n</BEXT></BWFXML>").toUtf8();
  EXPECT_EQ(Python("import sys, xml.dom.minidom as m; d=m.parseString(sys.stdin.buffer.read());"
                   " sys.stdout.write(d.getElementsByTagName('BWF_DESCRIPTION')[0].firstChild.data)",
                   document),
            QByteArray("Tom & Jerry <live>"));

  // An attribute named only as another entry's value stays; two of the same name both go.
  QString ixml = QString::fromUtf8(Block(Attr("X", "ZIDProjectPath") + "\n" + Attr("ZIDProjectPath", "a") +
                                         "\n " + Attr("ZIDProjectPath", "b") + "\n"));
  QString const before = ixml;
  RemoveIxmlAttribute(ixml.toUtf8(), ixml, QStringLiteral("X2"));
  EXPECT_EQ(ixml, before);
  // The white space between the two removed entries goes with them, so a single line break is left
  // after the entry that stays.
  RemoveIxmlAttribute(ixml.toUtf8(), ixml, QStringLiteral("ZIDProjectPath"));
  EXPECT_EQ(ixml.toUtf8(), Block(Attr("X", "ZIDProjectPath") + "\n"));
}

TEST(IxmlTextTest, PrivateBlockAttributes)
{
  struct TCase
  {
    char const* name;
    QByteArray text;
    int pairs; // -1: the parse fails
  };
  // Errors anywhere in the text make the whole parse fail, even when a complete block came before,
  // as in "malformed after". An ATTR with a blank or absent NAME still counts as a pair, with an
  // empty name.
  TCase const cases[] = {
      {"one pair in the root", "<BWFXML><X/>" + Block(Attr("ZIDProjectPath", "/p/a.prj")) + "</BWFXML>", 1},
      {"track list around it",
       "<BWFXML><TRACK_LIST><TRACK><NAME>Kick</NAME></TRACK></TRACK_LIST>" +
           Block(Attr("ZIDAssetLength", "10") + Attr("ZIDAssetLength", "20")) +
           "<TRACK><NAME>Snare</NAME></TRACK></BWFXML>",
       2},
      {"numbers", Block(Attr("ZIDAssetStartTime", " 1.5e3 ") + Attr("ZIDAssetLength", "ten")), 2},
      {"blank name", Block("<ATTR><NAME>   </NAME><VALUE>v</VALUE></ATTR><ATTR><VALUE>w</VALUE></ATTR>"), 2},
      {"nested block", "<TOLVARINE><TOLVARINE></TOLVARINE></TOLVARINE>", -1},
      {"ATTR in the block", "<TOLVARINE><ATTR></ATTR></TOLVARINE>", -1},
      {"malformed after", "<BWFXML>" + Block(Attr("ZIDProjectPath", "p")) + "<open></BWFXML>", -1},
      {"zero byte ends the text", Block(Attr("a", "b")) + QByteArray("\0<garbage", 9), 1},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The list passed in is also changed: after a successful parse it equals the result, so "kept"
    // is gone. After a failed one the result is empty and the list still has its one entry.
    TIxmlAttributeList given{{QStringLiteral("kept"), QStringLiteral("1")}};
    TIxmlAttributeList const result = ReadIxmlPrivateAttributes(c.text, given);
    if (c.pairs < 0)
    {
      EXPECT_TRUE(result.isEmpty());
      EXPECT_EQ(given.size(), 1);
      continue;
    }
    EXPECT_EQ(result.size(), c.pairs);
    EXPECT_EQ(given, result);
    // Python's parser would reject the zero byte and what follows, so it gets only the part before
    // it, which is where our reader stops.
    QByteArray const text = c.text.left(c.text.indexOf('\0') >= 0 ? c.text.indexOf('\0') : c.text.size());
    EXPECT_EQ(PairsAsJson(result) + "\n", Python(kSaxPairs, text));
  }

  // The same list goes through three reads. Each replaces the earlier entries, which is why the
  // project path is empty again after the second read.
  TIxmlAttributeList list;
  list = ReadIxmlPrivateAttributes(cases[0].text, list);
  EXPECT_EQ(GetZidProjectPath(list), QStringLiteral("/p/a.prj"));
  list = ReadIxmlPrivateAttributes(cases[1].text, list);
  // The block has two entries of this name, 10 and 20; the first one counts.
  EXPECT_EQ(GetZidAssetLength(list), 10);
  EXPECT_EQ(GetZidProjectPath(list), QString());
  list = ReadIxmlPrivateAttributes(cases[2].text, list);
  // Blanks around the number and an exponent are accepted, so " 1.5e3 " is 1500. "ten" and a
  // missing name both give 0, so a caller cannot tell them from a stored zero.
  EXPECT_EQ(GetZidAssetStartTime(list), 1500);
  EXPECT_EQ(GetZidAssetLength(list), 0);
  EXPECT_EQ(GetIxmlAttributeNumber(list, QStringLiteral("missing")), 0);

  // Without the block's opening tag nothing is parsed, even malformed text.
  TIxmlAttributeList given{{QStringLiteral("kept"), QString()}};
  // The opening tag has to be exact: with an attribute in it the block is not recognised, and the
  // given list comes back unchanged.
  EXPECT_EQ(ReadIxmlPrivateAttributes("<BWFXML><TOLVARINE x='1'>", given), given);
  EXPECT_EQ(ReadIxmlPrivateAttributes({}, given), given);
}
