// TVarneloTranslator: the application's translator. It passes English through, and gives texts that
// carry token variables such as "$APP_NAME$" with the tokens replaced, also where no translation
// exists. Installed on the application by its constructor; translate may run on any thread.
#pragma once

#include "platform/ambrel/TTranslator.h"

class TVarneloTranslator : public TTranslator
{
  Q_OBJECT

public:
  // passThrough: the user interface language is the one the texts are written in (English).
  TVarneloTranslator(QObject* parent, bool passThrough);
  ~TVarneloTranslator() override;

  // Null when the text has no translation and no token to replace: Qt then shows the source text.
  QString translate(char const* context, char const* sourceText, char const* disambiguation = nullptr,
                    int n = -1) const override;
  void ReplaceTokenVariables(QString& text) const override;
};
