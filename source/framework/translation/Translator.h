// The framework's translator: texts keyed by their English wording, answered in the current language
// from tables read in either format. The process has one, a static object; it stays inactive unless a
// test switches it on, so every lookup answers the key. No lock: one thread loads tables and asks.
#pragma once

#include "source/framework/objects/CmLinkedList.h"
#include "source/framework/translation/ITranslationReceiver.h"

#include "platform/tolvarine/SdkContainers.h"
#include "platform/tolvarine/SdkPlatform.h"

namespace Tolvarine
{
class CmBuffer;

class ITranslator : public FUnknown
{
public:
  static constexpr FUID iid = MakeFuid(0xACA41C61, 0xEEA94EFE, 0x9C61A09F, 0xFC185D47);
};

class ITranslator2 : public ITranslator
{
public:
  // The table's bytes in either format; result 0 when read, 1 on failure or while bypassed. The out
  // value, when given, is set to 0.
  virtual tresult loadTable(void const* data, int32 size, int32* outValue) = 0;
  // Not built: result 3.
  virtual tresult reserved() = 0;
  // The current language's code, or the system language's; the buffer holds kLanguageCodeSize bytes.
  virtual tresult getLanguageCode(char8* code) = 0;
  // At most size - 1 characters and a terminator; result 2 for a null argument or a size of 0.
  virtual tresult translateToBuffer(char16 const* key, char16* buffer, int32 size) = 0;
  // A text owned by the translator, the key itself, or null.
  virtual char16 const* translate(char16 const* key) = 0;
  // A table through the resource manager, read once per identifier.
  virtual tresult loadTableFile(char8 const* context, char16 const* path, char8 const* identifier) = 0;

  static constexpr int32 kLanguageCodeSize = 16;
  static constexpr FUID iid = MakeFuid(0x43634416, 0x41C14C3B, 0x85593DE8, 0xAA53E652);
};

class Translator : public ITranslationReceiver, public ITranslator2
{
public:
  // A constant text that translates itself on first use and keeps that answer for good.
  class TransConstString
  {
  public:
    constexpr TransConstString(char16 const* key = nullptr) : m_key(key) {}

    char16 const* key() const { return m_key; }
    // The process-wide translator's answer, or an empty text for none; cached on first use.
    char16 const* Translated() const;

    // Equal when the keys are equal text for text (two null keys are equal).
    bool operator==(TransConstString const& other) const;

  private:
    char16 const* m_key;
    mutable char16 const* m_cached = nullptr;
  };

  using Association = TAssociation<TransConstString, TransConstString>;

  static constexpr int32 kBucketCount = 2048;
  static constexpr uint32 kPoolBlockSize = 40960;
  // Characters of a key that its bucket depends on.
  static constexpr int32 kHashedCharacters = 30;

  Translator();
  virtual ~Translator();
  Translator(Translator const&) = delete;
  Translator& operator=(Translator const&) = delete;

  // The first translator made, until it is destroyed.
  static Translator* Instance();

  tresult addLanguage(char8 const* languageCode, char16 const* languageName) override;
  tresult addString(char16 const* key, char8 const* languageCode, char16 const* text) override;

  tresult queryInterface(TUID const iid, void** object) override;
  // A static object: counting does nothing.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult loadTable(void const* data, int32 size, int32* outValue) override;
  tresult reserved() override { return kNotImplemented; }
  tresult getLanguageCode(char8* code) override;
  tresult translateToBuffer(char16 const* key, char16* buffer, int32 size) override;
  char16 const* translate(char16 const* key) override;
  tresult loadTableFile(char8 const* context, char16 const* path, char8 const* identifier) override;

  static uint32 hashKey(TransConstString const& key, int32 bucketCount);

  // The current-language text, else the English text, else the key (or null without key fallback).
  char16 const* lookup(char16 const* key);
  // Copies into the pool, terminator included; the copy lives as long as the translator.
  char8 const* internString8(char8 const* text);
  char16 const* internString16(char16 const* text);
  // Reads data.size bytes of data.stream as a table; false when bypassed, empty, unread or damaged.
  bool loadTableData(Resource::Data const& data, bool registerLanguages);

  // Switches for tests only; the program never calls them.
  void setActive(bool active) { m_active = active; }
  // The code (copied into the pool) whose texts addString keeps from now on; null for none.
  void setCurrentLanguage(char8 const* code);
  void setBypass(bool bypass) { m_bypass = bypass; }
  void setNoKeyFallback(bool noKeyFallback) { m_noKeyFallback = noKeyFallback; }

  char8 const* currentLanguage() const { return m_currentLanguage; }
  THashDictionary<TransConstString, TransConstString>& dictionary() { return m_dictionary; }
  TAssociationArray<char8 const*, char16 const*>& languages() { return m_languages; }
  TAssociationArray<TransConstString, TransConstString>& sourceTexts() { return m_sourceTexts; }

private:
  static uint32 hashEntry(Association const& entry, int32 bucketCount);
  void* intern(void const* bytes, uint32 count);
  // Parses the bytes in the format they announce; an alert shows a failure's text when asked.
  bool parseTable(char8 const* data, int32 size, bool registerLanguages, bool reportErrors);

  THashDictionary<TransConstString, TransConstString> m_dictionary;
  TAssociationArray<char8 const*, char16 const*> m_languages;
  TAssociationArray<TransConstString, TransConstString> m_sourceTexts;
  char8 const* m_currentLanguage = nullptr;
  CmLinkedList m_pool;
  // The pool's last block, where the next text goes when it fits.
  CmBuffer* m_lastBlock = nullptr;
  bool m_active = false;
  bool m_bypass = false;
  bool m_noKeyFallback = false;
  CmLinkedList m_loadedTables;
};

// The framework's standard button labels.
namespace TranslatorLabels
{
extern Translator::TransConstString const kYes;
extern Translator::TransConstString const kNo;
extern Translator::TransConstString const kCancel;
extern Translator::TransConstString const kOK;
extern Translator::TransConstString const kContinue;
extern Translator::TransConstString const kSave;
extern Translator::TransConstString const kDontSave;
extern Translator::TransConstString const kApply;
extern Translator::TransConstString const kReset;
extern Translator::TransConstString const kReplace;
extern Translator::TransConstString const kDelete;
extern Translator::TransConstString const kRemove;
extern Translator::TransConstString const kSelectAll;
extern Translator::TransConstString const kSelectNone;
} // namespace TranslatorLabels

// Which language the user prefers: one process-wide record, detected once.
struct SystemLanguage
{
  int32 detectedIndex = 0;
  int32 overrideIndex = 0;
  bool detected = false;
  bool overridden = false;

  // The override when set (nothing sets it), else the detected language.
  static int32 get();
  // Detects on first use and sets the default 8-bit code page to match.
  static int32 detect();
  // The language code of the table row; null outside the table.
  static char8 const* codeOf(int32 index);
  // The row the environment names: the first of LANGUAGE's entries, LC_ALL, LC_MESSAGES and LANG
  // that matches a row's detection code, else 0.
  static int32 fromEnvironment();
  // The row whose detection code the locale name starts with (its first two letters, "zh_CN" whole),
  // or -1.
  static int32 rowOfLocale(char8 const* locale);
};
} // namespace Tolvarine
