/*
 * Gathers a document's values for text variables and tells whether there are any.
 */
#include "source/documents/TDocumentVariableContext.h"

#include "source/documents/TAudioObject.h"

TDocumentVariableContext::TDocumentVariableContext(TDocument const* document)
{
  // The cast also gives null for a null document, which leaves the defaults.
  if (auto const* object = dynamic_cast<TAudioObject const*>(document))
    object->FillVariableContext(*this);
}

bool TDocumentVariableContext::IsEmpty() const
{
  // 0 counts as a number; unset is negative.
  return m_block.isEmpty() && m_firstNumber < 0 && m_secondNumber < 0 && m_text.isEmpty();
}
