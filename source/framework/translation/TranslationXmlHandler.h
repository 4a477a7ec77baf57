// Reads a translation table of the current format (UTF-8 XML through the expat-based parser) into a
// receiver: the languages of its LanguageTable and the texts of its StringTable. A misplaced element
// stops the parser, so the parse fails.
#pragma once

#include "source/framework/files/FXmlParser2.h"
#include "source/framework/translation/ITranslationReceiver.h"

#include "platform/tolvarine/SdkBuffer.h"

namespace Tolvarine
{
class TranslationXmlHandlerNew : public XmlHandler
{
public:
  enum State : int32
  {
    kOutside = 0,
    kInLanguageTable = 1,
    kInLanguage = 2,
    kInStringTable = 3,
    kInString = 4
  };

  // The receiver is not owned.
  TranslationXmlHandlerNew(ITranslationReceiver* receiver, bool registerLanguages)
      : m_receiver(receiver), m_registerLanguages(registerLanguages)
  {
  }
  TranslationXmlHandlerNew(TranslationXmlHandlerNew const&) = delete;
  TranslationXmlHandlerNew& operator=(TranslationXmlHandlerNew const&) = delete;

  FClassID className() const override { return "TranslationXmlHandlerNew"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "TranslationXmlHandlerNew") || (askBaseClass && XmlHandler::isTypeOf(s, true));
  }
  XmlHandler* Clone() const override { return new TranslationXmlHandlerNew(m_receiver, m_registerLanguages); }

  void startElement(INewXmlParser* parser, char8 const* name, char8 const** attributes) override;
  void endElement(INewXmlParser* parser, char8 const* name) override;
  void characterData(INewXmlParser* parser, char8 const* text, int32 length) override;

  int32 state() const { return m_state; }

private:
  ITranslationReceiver* m_receiver;
  bool m_registerLanguages;
  // The element's text as UTF-8, and as 16-bit characters once it ends.
  Buffer m_text;
  Buffer m_text16;
  // The language code (8-bit) in a language element, the string key (16-bit) in a String; both
  // end in two zero bytes, so either reading stays inside the buffer.
  Buffer m_key;
  int32 m_state = kOutside;
};
} // namespace Tolvarine
