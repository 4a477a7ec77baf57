// Feeds outside bytes to the translator's table readers in both formats: the bytes as given (mostly
// the old format) and behind a declaration announcing UTF-8 (the current format), each through the
// parser alone into a recording receiver and through an active translator's loadTable. Damage must
// give result 1 with exactly one alert text, success none; never a crash, a read outside the bytes or
// a stack overflow.
// CI budget: 20000 runs
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FXmlParser2.h"
#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/translation/TranslationParserOld.h"
#include "source/framework/translation/TranslationXmlHandler.h"
#include "source/framework/translation/Translator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using namespace Tolvarine;

size_t Length16(char16 const* text)
{
  size_t n = 0;
  while (text[n])
    ++n;
  return n;
}

class RecordingDialog : public Core::Reference, public Alert::IDialog
{
public:
  Alert::Answer ask(Alert::Request const& request) override
  {
    String text(request.message);
    text.toMultiByte(kCP_Utf8);
    if (request.kind != 0 || !text.text8())
      std::abort();
    ++alerts;
    return Alert::Answer{};
  }
  int32 alerts = 0;
};

// Every text must be terminated; now and then it asks the parser to stop.
class RecordingReceiver : public ITranslationReceiver
{
public:
  tresult addLanguage(char8 const* code, char16 const* name) override
  {
    if (!code || !name)
      std::abort();
    bytes += std::strlen(code) + Length16(name);
    return kResultOk;
  }
  tresult addString(char16 const* key, char8 const* code, char16 const* text) override
  {
    if (!key || !code || !text)
      std::abort();
    bytes += Length16(key) + std::strlen(code) + Length16(text);
    return ++strings % 13 == 0 ? kStopParsing : kResultOk;
  }
  size_t bytes = 0;
  int32 strings = 0;
};

RecordingDialog* Dialog()
{
  static RecordingDialog* dialog = []
  {
    auto* made = new RecordingDialog;
    SetAlertDialog(made);
    return made;
  }();
  return dialog;
}

void ThroughParsers(std::string const& bytes)
{
  RecordingReceiver receiver;
  TranslationParserOld old(&receiver, bytes.data(), uint32(bytes.size()), true);
  if (!old.parseContent(nullptr))
  {
    String text;
    old.errorContext(text);
  }

  auto* handler = new TranslationXmlHandlerNew(&receiver, true);
  auto* parser = new FXmlParser2(handler, "UTF-8");
  handler->release();
  auto* stream = new FMemoryStream(const_cast<char*>(bytes.data()), int32(bytes.size()));
  parser->parse(stream);
  stream->release();
  parser->release();
}

void ThroughTranslator(std::string const& bytes, char8 const* language)
{
  RecordingDialog* dialog = Dialog();
  Translator translator;
  translator.setCurrentLanguage(language);
  translator.setActive(true);
  int32 const before = dialog->alerts;
  int32 out = -1;
  tresult const result = translator.loadTable(bytes.data(), int32(bytes.size()), &out);
  int32 const shown = dialog->alerts - before;
  if (out != 0 || (result != kResultOk && result != kResultFalse))
    std::abort();
  if (!bytes.empty() && shown != (result == kResultFalse ? 1 : 0))
    std::abort();
  // Every stored text answers within the translator's pool.
  auto& dictionary = translator.dictionary();
  for (int32 i = 0; i < dictionary.total() && i < 64; ++i)
  {
    char16 const* key = dictionary.at(i).key.key();
    char16 const* text = translator.translate(key);
    char16 buffer[8];
    if (!text || translator.translateToBuffer(key, buffer, 8) != kResultOk || Length16(buffer) > 7)
      std::abort();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  std::string const raw(reinterpret_cast<char const*>(data), size);
  std::string const announced = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + raw;
  for (std::string const* bytes : {&raw, &announced})
  {
    ThroughParsers(*bytes);
    ThroughTranslator(*bytes, "de");
    ThroughTranslator(*bytes, "jp");
  }
  return 0;
}
