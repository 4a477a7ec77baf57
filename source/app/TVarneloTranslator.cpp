#include "source/app/TVarneloTranslator.h"

#include <QChar>

TVarneloTranslator::TVarneloTranslator(QObject* parent, bool passThrough) : TTranslator(parent, passThrough)
{
  // Untranslated texts with tokens are answered here, after the framework's lookup.
  SetReplacesUntranslatedTokens(false);
}

TVarneloTranslator::~TVarneloTranslator() = default;

QString TVarneloTranslator::translate(char const* context, char const* sourceText, char const* disambiguation,
                                      int n) const
{
  if (!sourceText)
    return QString();
  QString result = IsPassThrough() ? QString::fromUtf8(sourceText)
                                   : TTranslator::translate(context, sourceText, disambiguation, n);
  if (!result.isEmpty())
  {
    if (result.contains(QLatin1Char('$')))
      ReplaceTokenVariables(result);
    return result;
  }
  // Null, not merely empty, when nothing was replaced: Qt asks the next translator and finally
  // shows the source text.
  return ReplacedSourceTokens(sourceText);
}

void TVarneloTranslator::ReplaceTokenVariables(QString& text) const
{
  TTranslator::ReplaceTokenVariables(text);
}
