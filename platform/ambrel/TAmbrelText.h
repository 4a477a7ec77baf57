// TAmbrelText: the framework's own texts (message titles) and the values of its token variables:
// "$APP_NAME$" (the application's display name) and the help-text marks "$INFO$", "$TIP$",
// "$EXCLAM$", "$CHECK$", "$CHECK_RED$". Init runs on the main thread; reading is safe from any thread.
#pragma once

#include <QString>

class TAmbrelText
{
public:
  enum ETitle : int
  {
    ETitleInformation = 0,
    ETitleWarning = 1,
    ETitleError = 2,
    ETitleQuestion = 3
  };

  // Translates the texts once the translators are installed.
  static void Init();
  static void SetApplicationName(QString const& name);
  static QString GetTitle(ETitle title);
  // Replaces every token variable in place; other "$" texts stay.
  static void ReplaceTokenVariables(QString& text);
};
