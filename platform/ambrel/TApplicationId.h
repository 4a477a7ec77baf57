// TApplicationId: the identity record that names the product to the framework. The program fills
// it before it builds its application object, which copies it; a plain value.
#pragma once

#include <QColor>
#include <QString>

struct TApplicationId
{
  QString displayName; // with edition, as titles and "$APP_NAME$" show it
  QString productName; // the product alone
  QString compactName; // without spaces
  QString buildKey;    // compact name, major and minor version, word size
  QString instanceId;  // processes of one id and one user meet on one single-instance channel
  QString makerName;
  QString makerWebHost;
  QString nameWithMajorVersion;
  QString fullVersionText;
  QString splashImage; // resource names of the pictures
  QString aboutImage;
  QString startupImage;
  QString editionCode;
  QColor accentColor; // invalid: the style's own
  // Called once the early logging settings are read, to recompute the logging rules.
  void (*loggingRulesCallback)() = nullptr;
  bool flag = false;
};
