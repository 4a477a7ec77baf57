#include "source/variables/TContextualVariableSet.h"

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

TContextualVariableSet::TContextualVariableSet(int flag, TUserVariablesModel* model,
                                               TAudioObject const* document, TSamplePattern const* pattern,
                                               QString const& destination)
    : m_flag(flag), m_model(model), m_destination(destination)
{
  if (auto const* wave = dynamic_cast<TWave const*>(document))
    if (TAudioFile const* file = wave->GetAudioFile())
      m_sourceFileName = file->GetFileName().qString();
  if (pattern)
    m_pattern = *pattern;
  else if (document)
    m_pattern = *document;
}

bool TContextualVariableSet::ExpandText(QByteArray&) const
{
  return false;
}
