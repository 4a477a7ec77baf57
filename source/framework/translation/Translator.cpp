#include "source/framework/translation/Translator.h"

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FXmlParser2.h"
#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/registry/ClassRegistry.h"
#include "source/framework/translation/LanguageTable.h"
#include "source/framework/translation/TranslationParserOld.h"
#include "source/framework/translation/TranslationXmlHandler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace Tolvarine
{
namespace
{
Translator* g_processTranslator = nullptr;

uint32 Length16(char16 const* text)
{
  uint32 n = 0;
  while (text[n])
    ++n;
  return n;
}

bool Equal16(char16 const* a, char16 const* b)
{
  if (a == b)
    return true;
  if (!a || !b)
    return false;
  while (*a && *a == *b)
  {
    ++a;
    ++b;
  }
  return *a == *b;
}

class TextResult : public IStringResult
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    if (object)
      *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  void setText(char const* value) override { text = String(value ? value : ""); }

  String text;
};

void ShowError(String const& text)
{
  Alert::IDialog* dialog = GetAlertDialog();
  if (!dialog)
    return;
  Alert::Request request;
  request.kind = 0;
  request.message = text;
  request.value = 0;
  Alert::Answer const answer = dialog->ask(request);
  if (answer.object)
    answer.object->release();
}

// The text that marks a table of the current format, looked for near its start.
bool AnnouncesUtf8(char8 const* data, int32 size)
{
  if (size > 3 && uint8_t(data[0]) == 0xEF && uint8_t(data[1]) == 0xBB && uint8_t(data[2]) == 0xBF)
    return true;
  static char const kMarker[] = "encoding=\"utf-8\"";
  int32 const markerLength = int32(sizeof kMarker - 1);
  int32 const window = std::min(size, 127);
  for (int32 at = 0; at + markerLength <= window; ++at)
  {
    int32 i = 0;
    while (i < markerLength && ConstString::toLower8(data[at + i]) == kMarker[i])
      ++i;
    if (i == markerLength)
      return true;
  }
  return false;
}

bool ParseCurrentFormat(Translator& receiver, char8 const* data, int32 size, bool registerLanguages,
                        bool reportErrors)
{
  auto* handler = new TranslationXmlHandlerNew(&receiver, registerLanguages);
  auto* parser = new FXmlParser2(handler, "UTF-8");
  handler->release();
  auto* stream = new FMemoryStream(const_cast<char8*>(data), size);
  bool const ok = parser->parse(stream);
  if (!ok && reportErrors)
  {
    TextResult text;
    if (parser->getErrorText(&text))
      ShowError(text.text);
  }
  stream->release();
  parser->release();
  return ok;
}

bool ParseOldFormat(Translator& receiver, char8 const* data, int32 size, bool registerLanguages,
                    bool reportErrors)
{
  TranslationParserOld parser(&receiver, data, uint32(size), registerLanguages);
  bool const ok = parser.parseContent(nullptr);
  if (!ok && reportErrors)
    parser.reportError();
  return ok;
}

FUnknown* SharedTranslator()
{
  Translator* translator = Translator::Instance();
  if (!translator)
    return nullptr;
  translator->addRef();
  return static_cast<ITranslator2*>(translator);
}

MetaClass g_translatorRecord;
MetaClass g_translator2Record;
bool const g_translatorRecordRegistered =
    RegisterMetaClass(&g_translatorRecord, nullptr, &SharedTranslator, &ITranslator::iid, nullptr);
bool const g_translator2RecordRegistered =
    RegisterMetaClass(&g_translator2Record, nullptr, &SharedTranslator, &ITranslator2::iid, nullptr);

SystemLanguage& TheSystemLanguage()
{
  static SystemLanguage language;
  return language;
}
} // namespace

namespace TranslatorLabels
{
Translator::TransConstString const kYes(u"Yes");
Translator::TransConstString const kNo(u"No");
Translator::TransConstString const kCancel(u"Cancel");
Translator::TransConstString const kOK(u"OK");
Translator::TransConstString const kContinue(u"Continue");
Translator::TransConstString const kSave(u"Save");
Translator::TransConstString const kDontSave(u"Don't Save");
Translator::TransConstString const kApply(u"Apply");
Translator::TransConstString const kReset(u"Reset");
Translator::TransConstString const kReplace(u"Replace");
Translator::TransConstString const kDelete(u"Delete");
Translator::TransConstString const kRemove(u"Remove");
Translator::TransConstString const kSelectAll(u"Select All");
Translator::TransConstString const kSelectNone(u"Select None");
} // namespace TranslatorLabels

// Made at load; the first translator made is the process-wide one.
static Translator g_translator;

char16 const* Translator::TransConstString::Translated() const
{
  if (m_cached)
    return m_cached;
  Translator* translator = Translator::Instance();
  char16 const* answer = translator ? translator->lookup(m_key) : m_key;
  m_cached = answer && *answer ? answer : u"";
  return m_cached;
}

bool Translator::TransConstString::operator==(TransConstString const& other) const
{
  return Equal16(m_key, other.m_key);
}

Translator::Translator() : m_dictionary(&hashEntry, kBucketCount), m_languages(0, 10), m_sourceTexts(0, 10)
{
  m_pool.SetOwnership(CmContainer::kOwning);
  m_loadedTables.SetOwnership(CmContainer::kOwning);
  if (!g_processTranslator)
    g_processTranslator = this;
}

Translator::~Translator()
{
  if (g_processTranslator == this)
    g_processTranslator = nullptr;
}

Translator* Translator::Instance()
{
  return g_processTranslator;
}

uint32 Translator::hashKey(TransConstString const& key, int32 bucketCount)
{
  char16 const* text = key.key();
  if (!text || bucketCount <= 0)
    return 0;
  uint32 const buckets = uint32(bucketCount);
  uint32 h = 0;
  // Reducing once at the end gives the same bucket when the count divides 2^32.
  if ((buckets & (buckets - 1)) == 0)
  {
    for (int32 i = 0; i < kHashedCharacters && text[i]; ++i)
      h = h * 63 + text[i];
    return h & (buckets - 1);
  }
  for (int32 i = 0; i < kHashedCharacters && text[i]; ++i)
    h = (h * 63 + text[i]) % buckets;
  return h;
}

uint32 Translator::hashEntry(Association const& entry, int32 bucketCount)
{
  return hashKey(entry.key, bucketCount);
}

void* Translator::intern(void const* bytes, uint32 count)
{
  // 16-bit texts share the blocks with 8-bit ones: every text starts at an even offset.
  uint32 at = m_lastBlock ? (m_lastBlock->getFill() + 1u) & ~1u : 0;
  if (!m_lastBlock || at > m_lastBlock->getSize() || m_lastBlock->getSize() - at < count)
  {
    auto* block = new (std::nothrow) CmBuffer(std::max(kPoolBlockSize, count));
    if (!block)
      return nullptr;
    if (!block->ptr())
    {
      block->release();
      return nullptr;
    }
    m_pool.AddTail(block);
    m_lastBlock = block;
    at = 0;
  }
  m_lastBlock->setFillSize(at);
  m_lastBlock->put(bytes, count);
  return m_lastBlock->bytes() + at;
}

char8 const* Translator::internString8(char8 const* text)
{
  if (!text)
    return nullptr;
  return static_cast<char8 const*>(intern(text, uint32(std::strlen(text)) + 1));
}

char16 const* Translator::internString16(char16 const* text)
{
  if (!text)
    return nullptr;
  return static_cast<char16 const*>(intern(text, (Length16(text) + 1) * uint32(sizeof(char16))));
}

void Translator::setCurrentLanguage(char8 const* code)
{
  m_currentLanguage = code ? internString8(code) : nullptr;
}

tresult Translator::addLanguage(char8 const* languageCode, char16 const* languageName)
{
  if (!languageCode || !languageName)
    return kResultOk;
  for (int32 i = 0; i < m_languages.total(); ++i)
    if (std::strncmp(m_languages.at(i).key, languageCode, 2) == 0)
      return kResultOk;
  char8 const* code = internString8(languageCode);
  char16 const* name = internString16(languageName);
  if (code && name)
    m_languages.add(code, name);
  return kResultOk;
}

tresult Translator::addString(char16 const* key, char8 const* languageCode, char16 const* text)
{
  if (!key || !languageCode || !text)
    return kResultFalse;
  TransConstString const probe(key);
  if (m_currentLanguage && std::strcmp(languageCode, m_currentLanguage) == 0)
  {
    bool const sameAsKey = (text[0] == u'=' && text[1] == 0) || Equal16(text, key);
    if (text[0] == u'=' && text[1] == 0 && m_sourceTexts.containsKey(probe))
      return kResultOk;
    if (m_dictionary.containsKey(probe))
      return kResultFalse;
    char16 const* storedKey = internString16(key);
    char16 const* storedText = sameAsKey ? storedKey : internString16(text);
    if (!storedKey || !storedText)
      return kResultFalse;
    m_dictionary.add(TransConstString(storedKey), TransConstString(storedText));
    return kResultOk;
  }
  if (std::strcmp(languageCode, LanguageRows()[0].code) == 0)
  {
    if (Equal16(text, key))
      return kResultFalse;
    char16 const* storedKey = internString16(key);
    char16 const* storedText = internString16(text);
    if (!storedKey || !storedText)
      return kResultFalse;
    m_sourceTexts.add(TransConstString(storedKey), TransConstString(storedText));
    return kResultOk;
  }
  return kResultFalse;
}

char16 const* Translator::lookup(char16 const* key)
{
  if (!key)
    return nullptr;
  if (!Instance() || !m_active)
    return key;
  if (!m_bypass)
  {
    TransConstString const probe(key);
    if (!m_dictionary.isEmpty())
    {
      Association const& found = m_dictionary.lookupKey(probe);
      if (found.key.key() && found.value.key())
        return found.value.key();
    }
    Association const& source = m_sourceTexts.lookupKey(probe);
    if (source.key.key() && source.value.key())
      return source.value.key();
  }
  return m_noKeyFallback ? nullptr : key;
}

tresult Translator::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (FUnknown::iid.Equals(iid) || ITranslator::iid.Equals(iid) || ITranslator2::iid.Equals(iid))
  {
    *object = static_cast<ITranslator2*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

bool Translator::parseTable(char8 const* data, int32 size, bool registerLanguages, bool reportErrors)
{
  if (AnnouncesUtf8(data, size))
    return ParseCurrentFormat(*this, data, size, registerLanguages, reportErrors);
  return ParseOldFormat(*this, data, size, registerLanguages, reportErrors);
}

tresult Translator::loadTable(void const* data, int32 size, int32* outValue)
{
  if (outValue)
    *outValue = 0;
  if (m_bypass || !data || size <= 0)
    return kResultFalse;
  return parseTable(static_cast<char8 const*>(data), size, true, true) ? kResultOk : kResultFalse;
}

bool Translator::loadTableData(Resource::Data const& data, bool registerLanguages)
{
  if (m_bypass || data.size <= 0 || !data.stream)
    return false;
  // The parsers count in 32 bits.
  if (data.size > int64(0x7FFFFFFF))
    return false;
  int32 const size = int32(data.size);
  if (IMemoryStream* memory = QueryInterface<IMemoryStream>(data.stream))
  {
    auto* stream = static_cast<FMemoryStream*>(memory);
    int32 const held = int32(std::min<int64>(size, stream->size()));
    bool const ok = held > 0 && parseTable(stream->data(), held, registerLanguages, true);
    memory->release();
    return ok;
  }
  auto* bytes = static_cast<char8*>(std::malloc(size_t(size)));
  if (!bytes)
    return false;
  int32 read = 0;
  bool ok = data.stream->read(bytes, size, &read) == kResultOk && read > 0;
  if (ok)
    ok = parseTable(bytes, std::min(read, size), registerLanguages, true);
  std::free(bytes);
  return ok;
}

tresult Translator::getLanguageCode(char8* code)
{
  if (!code)
    return kResultOk;
  char8 const* current =
      m_currentLanguage ? m_currentLanguage : SystemLanguage::codeOf(SystemLanguage::detect());
  if (!current)
    current = "";
  size_t const n = std::min(std::strlen(current), size_t(kLanguageCodeSize - 1));
  std::memcpy(code, current, n);
  code[n] = 0;
  return kResultOk;
}

tresult Translator::translateToBuffer(char16 const* key, char16* buffer, int32 size)
{
  if (!key || !buffer || size <= 0)
    return kInvalidArgument;
  char16 const* answer = lookup(key);
  uint32 n = 0;
  if (answer)
    while (n + 1 < uint32(size) && answer[n])
      ++n;
  if (n)
    std::memmove(buffer, answer, n * sizeof(char16));
  buffer[n] = 0;
  return kResultOk;
}

char16 const* Translator::translate(char16 const* key)
{
  return key ? lookup(key) : nullptr;
}

tresult Translator::loadTableFile(char8 const* context, char16 const* path, char8 const* identifier)
{
  if (!path)
    return kResultFalse;
  if (identifier)
  {
    CmString const probe(identifier);
    if (m_loadedTables.Contains(&probe))
      return kResultOk;
  }
  String name(path);
  name.toMultiByte(kCP_Utf8);
  Resource::IManager* manager = GetResourceManager();
  if (!manager)
    return kResultFalse;
  Resource::Data const data = manager->open(context, name.text8());
  bool const ok = loadTableData(data, false);
  if (data.stream)
    data.stream->release();
  if (ok && identifier)
    m_loadedTables.AddTail(new CmString(identifier));
  return ok ? kResultOk : kResultFalse;
}

int32 SystemLanguage::get()
{
  SystemLanguage const& language = TheSystemLanguage();
  return language.overridden ? language.overrideIndex : detect();
}

int32 SystemLanguage::detect()
{
  SystemLanguage& language = TheSystemLanguage();
  if (!language.detected)
  {
    language.detectedIndex = fromEnvironment();
    SetDefaultCodePage(language.detectedIndex == 3 ? kCP_ShiftJIS : kCP_MacRoman);
    language.detected = true;
  }
  return language.detectedIndex;
}

char8 const* SystemLanguage::codeOf(int32 index)
{
  return index >= 0 && index < kLanguageCount ? LanguageRows()[index].code : nullptr;
}

int32 SystemLanguage::rowOfLocale(char8 const* locale)
{
  if (!locale || !*locale)
    return -1;
  LanguageRow const* rows = LanguageRows();
  for (int32 i = 0; i < kLanguageCount; ++i)
  {
    char8 const* code = rows[i].detectionCode;
    size_t const length = std::strlen(code);
    size_t const compared = length > 2 ? length : 2;
    if (std::strncmp(locale, code, compared) == 0)
      return i;
  }
  return -1;
}

int32 SystemLanguage::fromEnvironment()
{
  if (char8 const* list = std::getenv("LANGUAGE"))
  {
    for (char8 const* at = list; *at;)
    {
      char8 const* end = std::strchr(at, ':');
      size_t const length = end ? size_t(end - at) : std::strlen(at);
      std::string const entry(at, length);
      int32 const row = rowOfLocale(entry.c_str());
      if (row >= 0)
        return row;
      if (!end)
        break;
      at = end + 1;
    }
  }
  for (char8 const* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
  {
    int32 const row = rowOfLocale(std::getenv(variable));
    if (row >= 0)
      return row;
  }
  return 0;
}
} // namespace Tolvarine
