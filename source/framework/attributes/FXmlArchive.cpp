/*
 * Turns a tree of attributes into XML text and rebuilds a tree from such text. Writing is a mutual
 * recursion: WriteDocument starts it, WriteAttributes picks an element by the attribute's kind,
 * and WriteList and WriteObject call back into WriteAttributes for nested trees. The recursion
 * shares a table of objects already written, a list of objects put off for depth and a
 * thread-local depth flag. Reading runs on the parser's callbacks: startElement starts a nested
 * parse for most elements with content and hands it a Context telling what is being filled.
 * References met on the way are resolved after the whole document is parsed, since a target may
 * follow its first reference.
 */
#include "source/framework/attributes/FXmlArchive.h"

#include "source/framework/attributes/ArchivedObjects.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FXmlParser.h"
#include "source/framework/files/XmlEscaping.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmHashTable.h"
#include "source/framework/objects/CmLinkedList.h"
#include "source/framework/objects/FFileType.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
constexpr int32 kAppend = FStringIDAttribute::kOptionAppend;

// Set once a write went deeper than the reader accepts: that write fails whole, even through the
// members and sub-list items whose own failures an enclosing write otherwise passes over.
thread_local bool t_tooDeep = false;

// Compares the object's own class name, so a derived class with another name does not take the
// plain member or bin form, which records no class. Null gives false.
bool IsExactly(CmObject const* object, char8 const* name)
{
  return object && std::strcmp(object->className(), name) == 0;
}

// One CR-ended line, indented by three spaces per level.
class Line
{
public:
  // Gathers text; nothing reaches the archive until finish() runs, directly or through empty(),
  // start() or close(). Depth 2 gives six spaces. The depth must not be negative, as the cast
  // would turn it into a huge count.
  Line(FXmlArchive* archive, int32 depth) : m_archive(archive)
  {
    m_text.append(static_cast<size_t>(depth) * 3, ' ');
  }

  Line& open(char8 const* element)
  {
    m_text += '<';
    m_text += element;
    return *this;
  }
  // The value goes between the quotes unchanged, so it has to be free of quotes and markup or be
  // escaped beforehand, as EscapedValue does for strings.
  Line& raw(char8 const* name, char8 const* value)
  {
    m_text += ' ';
    m_text += name;
    m_text += "=\"";
    m_text += value;
    m_text += '"';
    return *this;
  }
  Line& escaped(char8 const* name, char8 const* value)
  {
    Buffer buffer;
    AppendXmlEscaped(buffer, value ? value : "", false);
    m_text += ' ';
    m_text += name;
    m_text += "=\"";
    m_text.append(buffer.str8(), buffer.getFill());
    m_text += '"';
    return *this;
  }
  Line& number(char8 const* name, int64 value)
  {
    // The longest int64, -9223372036854775808, takes 20 characters, so 32 bytes hold it with its
    // terminator.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRId64, value);
    return raw(name, digits);
  }
  // Ids print as unsigned: one with its top bit set would come out negative through number(), and
  // FirstUnsigned would then read just the digits after the minus sign.
  Line& id(char8 const* name, uint64 value)
  {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRIu64, value);
    return raw(name, digits);
  }
  Line& real(char8 const* name, double value)
  {
    char digits[96];
    // Fifty significant digits are more than the 17 a double needs to read back unchanged, so no
    // precision is lost; 0.1 is written as 0.10000000000000000555 and further digits. Sign, point,
    // leading zeros and exponent still fit in 96 bytes.
    std::snprintf(digits, sizeof digits, "%.50g", value);
    return raw(name, digits);
  }
  Line& text(std::string const& bytes)
  {
    m_text += bytes;
    return *this;
  }
  bool empty() { return finish("/>"); }
  bool start() { return finish(">"); }
  bool close(char8 const* element)
  {
    m_text += "</";
    m_text += element;
    return finish(">");
  }
  // Sends the line in a single write and returns that write's result. The carriage return is added
  // even for an empty end, which is how long string content gets its line end.
  bool finish(char8 const* end)
  {
    m_text += end;
    m_text += '\r';
    return m_archive->WriteBytes(m_text.data(), static_cast<int32>(m_text.size()));
  }

private:
  FXmlArchive* m_archive;
  std::string m_text;
};

// A text value in the escaped form its width calls for.
std::string EscapedValue(FStringIDAttribute* attribute, bool& wide)
{
  // A wide text is escaped as UTF-8 and reported through wide, so that the caller adds the
  // attribute that makes the reader decode it as UTF-8 rather than by the default code page. A
  // null text counts as empty in both forms.
  Buffer buffer;
  wide = attribute->IsWideString();
  if (wide)
    AppendXmlEscapedUtf8(buffer, attribute->GetString16() ? attribute->GetString16() : u"");
  else
    AppendXmlEscaped(buffer, attribute->GetString8() ? attribute->GetString8() : "", false);
  return std::string(buffer.str8(), buffer.getFill());
}

// Puts 32 bytes, or 64 digits, on a line with the high half of a byte first: 70 bytes give lines
// of 32, 32 and 6 bytes, and 0xA7 becomes "A7". The tabs and line ends do no harm on reading,
// because characterData passes over whatever is not a hex digit.
bool WriteHex(FXmlArchive* archive, uint8 const* data, int64 size, int32 depth)
{
  static char const digits[] = "0123456789ABCDEF";
  for (int64 at = 0; at < size; at += 32)
  {
    std::string line(static_cast<size_t>(depth), '\t');
    for (int64 i = at; i < size && i < at + 32; ++i)
    {
      line += digits[data[i] >> 4];
      line += digits[data[i] & 15];
    }
    line += '\r';
    if (!archive->WriteBytes(line.data(), static_cast<int32>(line.size())))
      return false;
  }
  return true;
}

// An empty or null buffer still gets its opening and closing line, so the name is kept. The
// element does not record which buffer class it came from: it reads back as an FMemoryStream.
bool WriteBin(FXmlArchive* archive, char8 const* name, void const* data, int64 size, int32 depth)
{
  Line(archive, depth).open("bin").escaped("name", name).start();
  if (size > 0 && data)
    WriteHex(archive, static_cast<uint8 const*>(data), size, depth + 1);
  return Line(archive, depth).close("bin");
}

// The object an attribute or list item stands for, a reference replaced by its target.
CmObject* Target(CmObject* object)
{
  // The result is null for a null object and can be null for a reference; callers then write an
  // entry with 0 in place of an id.
  if (object && object->isTypeOf("FXmlReference", true))
    return static_cast<FXmlReference*>(object)->GetTarget();
  return object;
}

bool WriteList(FXmlArchive* archive, char8 const* name, FAttrList* list, CmHashTable* written,
               CmLinkedList* pending, int32 depth)
{
  char8 const* type = list->isTypeOf("FObjectList", true)   ? "obj"
                      : list->isTypeOf("FSubList", true)    ? "list"
                      : list->isTypeOf("FIntList", true)    ? "int"
                      : list->isTypeOf("FFloatList", true)  ? "float"
                      : list->isTypeOf("FStringList", true) ? "string"
                                                            : nullptr;
  // A list class without an item form of its own is stored like any other object, under the same
  // name.
  if (!type)
    return WriteObject(archive, list, written, pending, depth, name);
  // The cursor is set to the start here and again after the loop, so writing does not preserve the
  // position the list had before.
  list->SetCursor(0);
  Line(archive, depth).open("list").escaped("name", name).raw("type", type).start();
  int32 const count = list->Count();
  bool result = true;
  for (int32 i = 0; result && i < count; ++i)
  {
    if (auto* integers = dynamic_cast<FIntList*>(list))
      Line(archive, depth + 1).open("item").number("value", integers->At(i)).empty();
    else if (auto* floats = dynamic_cast<FFloatList*>(list))
      Line(archive, depth + 1).open("item").real("value", floats->At(i)).empty();
    else if (auto* texts = dynamic_cast<FStringList*>(list))
    {
      // Items are written as UTF-8 without a wide flag; on reading they are converted with the
      // parser's codePage().
      Buffer buffer;
      AppendXmlEscapedUtf8(buffer, texts->At(i) ? texts->At(i) : u"");
      Line(archive, depth + 1)
          .open("item")
          .raw("value", std::string(buffer.str8(), buffer.getFill()).c_str())
          .empty();
    }
    else if (auto* trees = dynamic_cast<FSubList*>(list))
    {
      // The nested tree sits two levels below the list: a list at depth 1 has its items at 2 and
      // their attributes at 3.
      Line(archive, depth + 1).open("item").start();
      WriteAttributes(archive, trees->At(i), written, pending, depth + 2);
      result = !t_tooDeep && Line(archive, depth + 1).close("item");
    }
    else if (auto* objects = dynamic_cast<FObjectList*>(list))
    {
      CmObject* object = Target(objects->At(i));
      if (!object)
        Line(archive, depth + 1).open("item").raw("value", "0").empty();
      else if (!written->ContainsInstance(object))
      {
        // The mark is set before the object's attributes are written, so an object that leads back
        // to itself is met as already written and gets a reference instead of recursing without
        // end. Unlike WriteObjectAttribute, this path does not defer objects for depth.
        written->Add(object);
        result = WriteObject(archive, object, written, pending, depth + 1, nullptr);
      }
      else
        Line(archive, depth + 1).open("item").id("value", ArchiveObjectID(object)).empty();
    }
  }
  list->SetCursor(0);
  return Line(archive, depth).close("list") && result;
}

// The first meeting writes the object in full if the depth is below kMaxInPlaceDepth: at depth 7
// it goes in place, at depth 8 it is queued and a reference is written. Later meetings write a
// reference too, so an object's contents appear once in the document.
bool WriteObjectAttribute(FXmlArchive* archive, char8 const* name, CmObject* object, CmHashTable* written,
                          CmLinkedList* pending, int32 depth)
{
  object = Target(object);
  if (!object)
    return Line(archive, depth).open("obj").escaped("name", name).raw("ID", "0").empty();
  if (!written->ContainsInstance(object))
  {
    // Marking comes before queueing as well, so a second attribute holding the same object cannot
    // queue it twice.
    written->Add(object);
    if (depth < FXmlArchive::kMaxInPlaceDepth)
      return WriteObject(archive, object, written, pending, depth, name);
    pending->Add(object);
  }
  return Line(archive, depth).open("obj").escaped("name", name).id("ID", ArchiveObjectID(object)).empty();
}

// Built at load, destroyed at exit; nothing registers them.
FFileType const g_attributeFileType(u"Tolvarine XML File", u"TEXT", u"xml", u"xml", nullptr, nullptr);
FFileType const g_attributeBackupFileType(u"Tolvarine XML File (Backup)", u"TEXT", u"xml.backup",
                                          u"xml.backup", nullptr, nullptr);
} // namespace

FFileType const& XmlAttributeFileType()
{
  return g_attributeFileType;
}

FFileType const& XmlAttributeBackupFileType()
{
  return g_attributeBackupFileType;
}

bool WriteAttributes(FXmlArchive* archive, FAttributes const* tree, CmHashTable* written,
                     CmLinkedList* pending, int32 depth)
{
  // A tree at depth 200 is still written and one at 201 sets the flag. From then on calls on this
  // thread return false until WriteDocument clears it.
  if (depth > FXmlArchive::kMaxDepth)
    t_tooDeep = true;
  if (!archive || !tree || !written || !pending || t_tooDeep)
    return false;
  CmArray* container = tree->GetContainer();
  int32 const count = container ? container->GetCount() : 0;
  for (int32 i = 0; i < count; ++i)
  {
    auto* attribute = static_cast<FStringIDAttribute*>(container->At(i));
    if (!attribute)
      return false;
    char8 const* name = attribute->GetID() ? attribute->GetID() : "";
    uint16 const kind = attribute->GetFlags() & FAttributeValue::kKindMask;
    // An attribute whose kind matches none of the branches leaves no element and does not fail the
    // write.
    bool ok = true;
    if (kind == FAttributeValue::kInteger)
      ok =
          Line(archive, depth).open("int").escaped("name", name).number("value", attribute->GetInt()).empty();
    else if (kind == FAttributeValue::kFloat)
      ok = Line(archive, depth)
               .open("float")
               .escaped("name", name)
               .real("value", attribute->GetFloat())
               .empty();
    else if (kind == FAttributeValue::kString)
    {
      bool wide = false;
      // The escaped length is what counts for the limit, as escaping can make a text several times
      // longer.
      std::string const value = EscapedValue(attribute, wide);
      // The reader takes attribute values below its limit only; longer texts go as content.
      if (value.size() < static_cast<size_t>(FXmlParser::kMaxValueLength))
      {
        Line line(archive, depth);
        line.open("string").escaped("name", name).raw("value", value.c_str());
        if (wide)
          line.raw("wide", "true");
        ok = line.empty();
      }
      else
      {
        Line line(archive, depth);
        line.open("string").escaped("name", name);
        if (wide)
          line.raw("wide", "true");
        line.start();
        // Leading blanks would be read as layout.
        std::string content = value;
        // Replacing the first blank is enough, since the blanks after it then no longer lead the
        // content. For the same reason the content line below is written at depth 0, without
        // indentation.
        if (!content.empty() && content[0] == ' ')
          content.replace(0, 1, "&#x20;");
        ok = Line(archive, 0).text(content).finish("") && Line(archive, depth).close("string");
      }
    }
    else if (kind == FAttributeValue::kObject)
    {
      // Trees, buffers and typed lists carry no ID: a tree held by two attributes is written twice
      // and reads back as two trees, and one that contains itself is stopped by the depth limit.
      // Other objects go through WriteObjectAttribute and keep their identity. A null object ends
      // there too and is written with ID 0, which the reader stores nothing for.
      CmObject* object = ResolveAttributeObject(attribute);
      if (IsExactly(object, "FAttributes"))
      {
        Line(archive, depth).open("member").escaped("name", name).start();
        WriteAttributes(archive, static_cast<FAttributes*>(object), written, pending, depth + 1);
        ok = !t_tooDeep && Line(archive, depth).close("member");
      }
      else if (IsExactly(object, "CmBuffer"))
      {
        auto* buffer = static_cast<CmBuffer*>(object);
        ok = WriteBin(archive, name, buffer->ptr(), buffer->getFill(), depth);
      }
      else if (IsExactly(object, "FAttrBuffer"))
      {
        auto* buffer = static_cast<FAttrBuffer*>(object);
        ok = WriteBin(archive, name, buffer->GetData(), buffer->GetSize(), depth);
      }
      else if (IsExactly(object, "FMemoryStream"))
      {
        auto* memory = static_cast<FMemoryStream*>(object);
        ok = WriteBin(archive, name, memory->data(), memory->size(), depth);
      }
      else if (object && object->isTypeOf("FAttrList", true))
      {
        auto* list = static_cast<FAttrList*>(object);
        // An empty list writes no element, so after reading the attribute is absent rather than
        // present and empty.
        if (list->Count() > 0)
          ok = WriteList(archive, name, list, written, pending, depth);
      }
      else
        ok = WriteObjectAttribute(archive, name, object, written, pending, depth);
    }
    if (!ok)
      return false;
  }
  return true;
}

bool WriteObject(FXmlArchive* archive, CmObject* object, CmHashTable* written, CmLinkedList* pending,
                 int32 depth, char8 const* name)
{
  if (!archive || !object || depth > FXmlArchive::kMaxDepth)
    return false;
  FAttributes* tree = nullptr;
  String className;
  uint64 id = 0;
  // A record that still holds its attributes is written from them directly, with its own class
  // name and id, so its object need not be built. Any other instance is first resolved to its
  // object, which then stores itself into a new tree.
  if (object->isTypeOf("FXmlInstance", true) && static_cast<FXmlInstance*>(object)->GetRecordAttributes())
  {
    auto* instance = static_cast<FXmlInstance*>(object);
    tree = instance->GetRecordAttributes();
    // Balances the release() after the write, which serves both this borrowed tree and the new one
    // of the other branch.
    tree->addRef();
    className.assign(instance->GetRecordClassName());
    id = instance->GetID();
  }
  else
  {
    if (object->isTypeOf("FXmlInstance", true))
      object = static_cast<FXmlInstance*>(object)->ResolveObject();
    if (!object)
      return false;
    tree = new FAttributes;
    // Store runs before any text is written, so an object that refuses leaves no half-open element
    // behind.
    if (!object->Store(tree))
    {
      tree->release();
      return false;
    }
    className.assign(ArchiveClassName(object));
    id = ArchiveObjectID(object);
  }
  Line line(archive, depth);
  line.open("obj").raw("class", className.text8() ? className.text8() : "");
  if (name)
    line.escaped("name", name);
  line.id("ID", id).start();
  bool const result = WriteAttributes(archive, tree, written, pending, depth + 1);
  tree->release();
  return result && Line(archive, depth).close("obj");
}

bool WriteDocument(FXmlArchive* archive, char8 const* rootName, FAttributes const* tree)
{
  if (!archive || !archive->GetStream() || !rootName || !tree)
    return false;
  // The size passed below is one less than the array's, to leave out the terminating zero.
  static char const declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r";
  if (!archive->WriteBytes(declaration, sizeof declaration - 1) || !Line(archive, 0).open(rootName).start())
    return false;
  // A call to WriteAttributes from outside a document may have left the flag set on this thread,
  // which would fail this write at its first step.
  t_tooDeep = false;
  CmHashTable* written = NewArchiveTable(FXmlArchive::kWrittenBuckets);
  auto* pending = new CmLinkedList;
  // In this mode the list holds a count on a queued object; the release() after RemoveHead gives
  // it up.
  pending->SetOwnership(CmContainer::kShared);
  bool result = WriteAttributes(archive, tree, written, pending, 1);
  if (result && !pending->IsEmpty())
  {
    result = archive->WriteBytes("\r", 1);
    // Writing a deferred object can queue further ones, so the loop runs until the list is empty.
    // It restarts them at depth 1: in a chain of twenty nested objects the first seven go in
    // place, the loop then writes the eighth with those up to the fourteenth inside it, and then
    // the fifteenth with the rest.
    while (result && !pending->IsEmpty())
    {
      CmObject* object = pending->RemoveHead();
      result = WriteObject(archive, object, written, pending, 1, nullptr) && archive->WriteBytes("\r", 1);
      object->release();
    }
  }
  pending->release();
  written->release();
  // The flag is folded into the result, then cleared so that this failure does not spill into the
  // next write on the thread.
  result = result && !t_tooDeep;
  t_tooDeep = false;
  return result && Line(archive, 0).close(rootName);
}

namespace
{
// What one parse() call is filling; the callbacks get it back as their user pointer. The object is
// the tree, list or stream under construction, and null for the document and for text. The Context
// does not own it: whoever started the parse attaches it on success or releases it on failure.
struct Context
{
  enum Kind
  {
    kObject = 0,
    kMember = 1,
    kBytes = 2,
    kIntList = 3,
    kFloatList = 4,
    kStringList = 5,
    kObjectList = 6,
    kSubList = 7,
    kSubListItem = 8,
    kDocument = 9,
    kText = 10
  };
  Context(int32 kindOf, CmObject* objectOf) : kind(kindOf), object(objectOf) {}

  int32 kind;
  CmObject* object;
  // Counts the hex digits seen so far: an even count means the next digit starts a byte, an odd
  // one that high holds its upper half.
  int32 nibbles = 0;
  uint8 high = 0;
  std::string text;
};

// Null means the attribute is absent, while an empty string means it is there without text; the
// string element depends on the difference. Of duplicates the first wins. The result points into
// the attribute, so it must not outlive the container.
char8 const* Find(CmContainer* attributes, char8 const* name)
{
  for (int32 i = 0; attributes && i < attributes->GetCount(); ++i)
  {
    auto* attribute = static_cast<FXmlAttribute*>(attributes->At(i));
    if (attribute->name.text8() && std::strcmp(attribute->name.text8(), name) == 0)
      return attribute->value.text8() ? attribute->value.text8() : "";
  }
  return nullptr;
}

// The first decimal integer in the text, or 0.
int64 FirstInteger(char8 const* text)
{
  // Text before the number is skipped, and a minus counts just when a digit follows directly:
  // "x-12y" gives -12 and "- 5" gives 5. Values beyond the range are clamped by strtoll. Null
  // gives 0, so an int element without a value reads as 0.
  for (char8 const* p = text; p && *p; ++p)
    if ((*p >= '0' && *p <= '9') || (*p == '-' && p[1] >= '0' && p[1] <= '9'))
      return std::strtoll(p, nullptr, 10);
  return 0;
}

// Like FirstInteger but blind to signs: "-7" gives 7. Text without a digit gives 0, which
// readObject takes to mean no object.
uint64 FirstUnsigned(char8 const* text)
{
  for (char8 const* p = text; p && *p; ++p)
    if (*p >= '0' && *p <= '9')
      return std::strtoull(p, nullptr, 10);
  return 0;
}

double Real(char8 const* text)
{
  double value = 0;
  // A leading number is enough: "1.5abc" gives 1.5. Null or text that does not start with a number
  // gives 0.
  if (!text || std::sscanf(text, "%lf", &value) != 1)
    return 0;
  return value;
}

// Returns a new zero-terminated array that the caller must free with delete[] or hand on. Null and
// empty text skip the conversion and give just the terminator.
char16* WideCopy(char8 const* text, uint32 codePage)
{
  String wide(text ? text : "");
  if (!wide.isEmpty())
    wide.toWideString(codePage);
  char16 const* source = wide.isEmpty() ? u"" : wide.text16();
  size_t const length = std::char_traits<char16>::length(source);
  auto* copy = new char16[length + 1];
  std::memcpy(copy, source, (length + 1) * sizeof(char16));
  return copy;
}

// Nested elements are read by calling parse() again from within startElement, so the C++ call
// stack follows the nesting of the document, and a value is attached to its parent after its own
// content has been read.
class FXmlArchiveParser : public FXmlParser
{
public:
  FXmlArchiveParser(FStream* stream, FAttributes* target, char8 const* rootName)
      : FXmlParser(stream, true), m_target(target), m_rootName(rootName ? rootName : ""),
        m_instances(NewArchiveTable(FXmlArchive::kInstanceBuckets)), m_pending(new CmLinkedList)
  {
    m_pending->SetOwnership(CmContainer::kShared);
  }
  ~FXmlArchiveParser() override
  {
    m_pending->release();
    m_instances->release();
  }

  bool rootSeen() const { return m_rootSeen; }
  void resolve() { ResolveReferences(m_pending, m_instances); }

  bool startElement(char8 const* name, CmContainer* attributes, bool isEmpty, void* user) override
  {
    if (m_suppressCallbacks || m_stopRequested)
      return true;
    auto* context = static_cast<Context*>(user);
    // Null inside lists, bin content and text. The int, float and string elements then match no
    // branch and reach the refusal at the end.
    FAttributes* tree = treeOf(context);
    std::string const element(name);
    char8 const* id = Find(attributes, "name");
    if (element == "int" && tree)
    {
      if (id)
        tree->SetInt(id, FirstInteger(Find(attributes, "value")), kAppend);
      return true;
    }
    if (element == "float" && tree)
    {
      if (id)
        tree->SetFloatValue(id, Real(Find(attributes, "value")), kAppend);
      return true;
    }
    if (element == "string" && tree)
    {
      if (!id)
        return true;
      char8 const* wideText = Find(attributes, "wide");
      bool const wide = wideText && (std::strcmp(wideText, "true") == 0 || std::strcmp(wideText, "1") == 0);
      char8 const* value = Find(attributes, "value");
      // A value attribute wins over content, and value="" is stored as an empty string without
      // looking for content.
      if (value)
        return storeText(tree, id, value, wide);
      if (isEmpty)
        return storeText(tree, id, "", wide);
      Context text{Context::kText, nullptr};
      if (!parse(&text))
        return false;
      // Line ends and indentation around the content are layout: the text's own are references.
      size_t const end = text.text.find_last_not_of("\r\n\t ");
      // If the content is layout alone, no other character is found and the text becomes empty.
      text.text.erase(end == std::string::npos ? 0 : end + 1);
      // decodeEntities works in place on a terminated buffer, hence the copy. It runs after the
      // trim, so a blank written as a reference is still a reference when layout is cut off, and
      // survives.
      std::vector<char8> decoded(text.text.begin(), text.text.end());
      decoded.push_back(0);
      bool high = false;
      decodeEntities(decoded.data(), high, false);
      return storeText(tree, id, decoded.data(), wide);
    }
    if (element == "member" && id)
    {
      if (!tree)
        return false;
      auto* member = new FAttributes;
      Context inner{Context::kMember, member};
      if (!isEmpty && !parse(&inner))
      {
        member->release();
        return false;
      }
      // The member is attached once it has been read whole; if its parse fails, it is released
      // above and no partial subtree enters the parent.
      tree->SetObjectValue(id, member, kAttributeOwned, 0);
      return true;
    }
    if (element == "bin")
    {
      if (!id || !tree)
        return false;
      auto* memory = new FMemoryStream;
      Context inner{Context::kBytes, memory};
      if (!isEmpty && !parse(&inner))
      {
        memory->release();
        return false;
      }
      // Writing left the position behind the last byte; whoever uses the attribute should start at
      // the first.
      memory->rewind();
      tree->SetObjectValue(id, memory, kAttributeOwned, kAppend);
      return true;
    }
    if (element == "list")
      return readList(tree, id, Find(attributes, "type"), isEmpty);
    if (element == "item")
      return readItem(context, attributes, isEmpty);
    if (element == "obj")
      return readObject(context, tree, attributes, isEmpty);
    // Accepted without a nested parse, so the elements inside arrive with the surrounding context,
    // as if the wrapper were not there.
    if (element == "rootObjects")
      return true;
    // The root is accepted once and as the outermost element. It starts no nested parse, so its
    // children keep the document context, for which treeOf returns the target tree.
    if (context->kind == Context::kDocument && element == m_rootName && !m_rootSeen && openCount() == 1)
    {
      m_rootSeen = true;
      return true;
    }
    // An unknown element at document level marks the input as malformed; in a nested context the
    // refusal leaves m_error as it is.
    if (context->kind == Context::kDocument)
      m_error = kMalformed;
    return false;
  }

  bool endElement(char8 const*, void*) override { return true; }
  void comment(char8 const*, void*, bool) override {}

  void characterData(char8 const* text, int32 length, void* user) override
  {
    auto* context = static_cast<Context*>(user);
    if (!context)
      return;
    if (context->kind == Context::kText)
      context->text.append(text, static_cast<size_t>(length));
    else if (context->kind == Context::kBytes)
    {
      auto* memory = static_cast<FMemoryStream*>(context->object);
      // A call with length 0 starts the bytes over: the stream goes back to its beginning and the
      // next digit counts as an upper half.
      if (length == 0)
      {
        memory->rewind();
        context->nibbles = 0;
        return;
      }
      for (int32 i = 0; i < length; ++i)
      {
        char8 const c = text[i];
        int32 const nibble = c >= '0' && c <= '9'   ? c - '0'
                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                    : -1;
        if (nibble < 0)
          continue;
        // The first digit of a pair is held and the second completes the byte: 'A' gives 0xA0,
        // then '7' gives 0xA7. The state lives in the Context, so a pair split between two calls
        // still makes one byte. A digit left without a partner is not written.
        if (context->nibbles++ % 2 == 0)
          context->high = static_cast<uint8>(nibble << 4);
        else
        {
          uint8 const byte = static_cast<uint8>(context->high | nibble);
          memory->writeRaw(&byte, 1);
        }
      }
    }
  }

private:
  FAttributes* treeOf(Context* context) const
  {
    if (!context)
      return nullptr;
    if (context->kind == Context::kDocument)
      return m_target;
    if (context->object && context->object->isTypeOf("FAttributes", true))
      return static_cast<FAttributes*>(context->object);
    return nullptr;
  }

  bool storeText(FAttributes* tree, char8 const* id, char8 const* value, bool wide)
  {
    // The 8-bit form is kept for unflagged pure ASCII. Anything else becomes 16-bit, from UTF-8 if
    // flagged as wide and from the default code page if not; so "abc" stays 8-bit, but becomes
    // 16-bit with the flag.
    bool ascii = true;
    for (char8 const* p = value; *p; ++p)
      if (static_cast<uint8>(*p) >= 0x80)
        ascii = false;
    if (!wide && ascii)
      return tree->SetString8Value(id, value, false, kAppend), true;
    char16* copy = WideCopy(value, wide ? kCP_Utf8 : kCP_Default);
    tree->SetString16Value(id, copy, false, kAppend);
    delete[] copy;
    return true;
  }

  bool readList(FAttributes* tree, char8 const* id, char8 const* type, bool isEmpty)
  {
    if (!tree || !id || !type)
      return false;
    // An unknown type stores nothing but is no failure: its items arrive in the surrounding
    // context, where readItem lets them pass.
    std::string const kind(type);
    CmObject* list = nullptr;
    int32 contextKind = 0;
    if (kind == "obj")
      list = new FObjectList(true), contextKind = Context::kObjectList;
    else if (kind == "list")
      list = new FSubList, contextKind = Context::kSubList;
    else if (kind == "int")
      list = new FIntList, contextKind = Context::kIntList;
    else if (kind == "float")
      list = new FFloatList, contextKind = Context::kFloatList;
    else if (kind == "string")
      list = new FStringList(true), contextKind = Context::kStringList;
    else
      return true;
    Context inner{contextKind, list};
    if (!isEmpty && !parse(&inner))
    {
      list->release();
      return false;
    }
    tree->SetObjectValue(id, list, kAttributeOwned, kAppend);
    return true;
  }

  bool readItem(Context* context, CmContainer* attributes, bool isEmpty)
  {
    char8 const* value = Find(attributes, "value");
    // Number, string and reference items must be empty elements, while a sub-list item must have
    // content, which is read into a tree of its own. Outside a list an item is passed over.
    switch (context ? context->kind : -1)
    {
    case Context::kIntList:
      return isEmpty && static_cast<FIntList*>(context->object)->Append(FirstInteger(value));
    case Context::kFloatList:
      return isEmpty && static_cast<FFloatList*>(context->object)->Append(Real(value));
    case Context::kStringList:
    {
      if (!isEmpty)
        return false;
      if (!value)
        return true;
      char16* copy = WideCopy(value, codePage());
      // An accepted array is left to the list, so it is freed here just when Append refuses it.
      if (!static_cast<FStringList*>(context->object)->Append(copy))
        delete[] copy;
      return true;
    }
    case Context::kObjectList:
    {
      int64 const reference = value ? std::strtoll(value, nullptr, 10) : 0;
      if (!isEmpty || reference == 0)
        return false;
      FXmlReference* item = newReference(static_cast<uint64>(reference));
      if (!static_cast<FObjectList*>(context->object)->Append(item))
        item->release();
      return true;
    }
    case Context::kSubList:
    {
      if (isEmpty)
        return false;
      auto* member = new FAttributes;
      Context inner{Context::kSubListItem, member};
      if (!parse(&inner))
      {
        member->release();
        return false;
      }
      if (!static_cast<FSubList*>(context->object)->Append(member))
        member->release();
      return true;
    }
    default:
      return true;
    }
  }

  bool readObject(Context* context, FAttributes* tree, CmContainer* attributes, bool isEmpty)
  {
    if (!attributes || attributes->GetCount() == 0)
      return true;
    char8 const* className = Find(attributes, "class");
    uint64 const id = FirstUnsigned(Find(attributes, "ID"));
    char8 const* name = Find(attributes, "name");
    // Id 0 stands for no object, so nothing is stored. Content is skipped, since it would
    // otherwise be read into the surrounding tree.
    if (id == 0)
    {
      if (className && !isEmpty)
        skipElement();
      return m_error == kNoError;
    }
    // Set when the element stands directly in an object list; the object or reference is then
    // appended there instead of stored under its name.
    FObjectList* list = nullptr;
    if (!tree && context && context->kind != Context::kDocument && context->object &&
        context->object->isTypeOf("FObjectList", true))
      list = static_cast<FObjectList*>(context->object);
    // Without a class the element refers to an object written elsewhere in the document. It needs
    // a name even inside a list, or it is passed over.
    if (!className)
    {
      if (!name || (!tree && !list))
        return true;
      FXmlReference* reference = newReference(id);
      if (tree)
        tree->SetObjectValue(name, reference, kAttributeOwned, kAppend);
      else if (!list->Append(reference))
        reference->release();
      return true;
    }
    auto* content = new FAttributes;
    // Registered before the content is parsed, so that newReference can recognise a reference from
    // inside the object back to it.
    m_openIds.push_back({id, {}});
    Context inner{Context::kObject, content};
    bool const read = isEmpty || parse(&inner);
    // Taken out before pop_back() destroys the entry. The pop also happens when the parse failed,
    // which keeps the stack in step with the nesting.
    std::vector<FXmlReference*> cycles = std::move(m_openIds.back().cycles);
    m_openIds.pop_back();
    if (!read)
    {
      content->release();
      return false;
    }
    auto* instance = new FXmlInstance(id, nullptr, content, className);
    // The order is that of completion, not of appearance: if A contains B and nothing else came
    // before, B gets 0 and A gets 1.
    instance->SetInstanceOrder(m_completed++);
    for (FXmlReference* reference : cycles)
      reference->SetOwningTarget(instance);
    m_instances->Add(instance);
    if (name && tree)
      tree->SetObjectValue(name, instance, kAttributeOwned, kAppend);
    else if (!list || !list->Append(instance))
      instance->release();
    return true;
  }

  // A reference inside the tree of an instance still being read closes a cycle and is owned by it;
  // another one inside an instance may only point at an instance completed before it, so that no
  // counted cycle arises. Outside instances (objects deferred for depth come after the root's
  // attributes) any instance may be the target.
  FXmlReference* newReference(uint64 id)
  {
    auto* reference = new FXmlReference(id);
    // The search runs from the innermost open object outwards. A match is not added to m_pending,
    // because readObject sets its target as soon as that object is complete.
    for (size_t i = m_openIds.size(); i-- > 0;)
      if (m_openIds[i].id == id)
      {
        m_openIds[i].cycles.push_back(reference);
        return reference;
      }
    // With three instances completed the limit is 3, which leaves those with orders 0 to 2 as
    // possible targets.
    if (!m_openIds.empty())
      reference->SetInstanceLimit(m_completed);
    m_pending->Add(reference);
    return reference;
  }

  // An object whose content is being parsed, with the references back to it found so far. The
  // pointers carry no count of their own.
  struct OpenInstance
  {
    uint64 id;
    std::vector<FXmlReference*> cycles;
  };

  FAttributes* m_target;
  std::string m_rootName;
  CmHashTable* m_instances;
  CmLinkedList* m_pending;
  bool m_rootSeen = false;
  // The number of instances completed so far, and so the order the next one receives.
  int64 m_completed = 0;
  std::vector<OpenInstance> m_openIds;
};
} // namespace

bool ReadDocument(FXmlArchive* archive, char8 const* rootName, FAttributes* tree)
{
  if (!archive || !archive->GetStream() || !rootName || !tree)
    return false;
  FXmlArchiveParser parser(archive->GetStream(), tree, rootName);
  Context document{Context::kDocument, nullptr};
  // Input that parses without showing the expected root fails as well. After a failure resolve()
  // is not run, so references already in the tree stay unresolved.
  if (!parser.parse(&document) || !parser.rootSeen())
    return false;
  parser.resolve();
  return true;
}

bool ReadAttributesFromXmlStream(FStream* stream, char8 const* rootName, CmObject* object)
{
  if (!stream || !object)
    return false;
  FXmlArchive archive(stream);
  auto* tree = new FAttributes;
  // Restore runs after a complete read, so a damaged document does not reach the object even
  // though the temporary tree may be partly filled.
  bool const read = ReadDocument(&archive, rootName, tree) && object->Restore(tree);
  tree->release();
  return read;
}
} // namespace Tolvarine
