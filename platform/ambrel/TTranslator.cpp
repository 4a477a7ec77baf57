/*
 * Each lookup either asks QTranslator or, in pass-through mode, takes the source text itself, and
 * a non-empty result then has its token variables replaced. When nothing was found, the source
 * text may still answer, but just when replacing its tokens changed it; otherwise the result is
 * null.
 */
#include "platform/ambrel/TTranslator.h"

#include "platform/ambrel/TAmbrelText.h"

#include <cstring>

TTranslator::TTranslator(QObject* parent, bool passThrough) : QTranslator(parent), m_passThrough(passThrough)
{
}

QString TTranslator::translate(char const* context, char const* sourceText, char const* disambiguation,
                               int n) const
{
  if (!sourceText)
    return QString();
  QString result = m_passThrough ? QString::fromUtf8(sourceText)
                                 : QTranslator::translate(context, sourceText, disambiguation, n);
  if (!result.isEmpty())
  {
    ReplaceTokenVariables(result);
    return result;
  }
  if (m_replaceUntranslatedTokens)
    return ReplacedSourceTokens(sourceText);
  return QString();
}

QString TTranslator::ReplacedSourceTokens(char const* sourceText) const
{
  if (!sourceText || !std::strchr(sourceText, '$'))
    return QString();
  QString const source = QString::fromUtf8(sourceText);
  QString replaced = source;
  ReplaceTokenVariables(replaced);
  return replaced != source ? replaced : QString();
}

bool TTranslator::isEmpty() const
{
  // A pass-through translator normally has no catalogue loaded, so the base class alone would
  // report it as empty.
  return !m_passThrough && QTranslator::isEmpty();
}

void TTranslator::ReplaceTokenVariables(QString& text) const
{
  TAmbrelText::ReplaceTokenVariables(text);
}
