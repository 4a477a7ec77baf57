// TAssistant: the online help of the application, named by its texts; it keeps what it fetches in
// its cache folder below the active settings root. A value of the main thread.
#pragma once

#include "core/files/TFileName.h"

#include <QString>

class QObject;

class TAssistant
{
public:
  TAssistant(QString const& maker, QString const& product, QString const& majorVersion, QString const& helpId,
             QString const& productTitle, QString const& guideTitle);

  // "Cache/Assistant/<help id>" below the active root (not created here).
  TFileName GetCacheFolder() const;

  // Shows the help page of the key for the window, titled when a title is given. This platform has
  // no help viewer: the window keeps what it asked for ("_ambrel_HelpShown", "_ambrel_HelpTitle"),
  // whatever the context and the contents synchronisation. Nothing without a window.
  static void ShowPage(QString const& page, int context, QObject* window, bool syncContents,
                       QString const& title = QString());

private:
  QString m_maker;
  QString m_product;
  QString m_majorVersion;
  QString m_helpId;
  QString m_productTitle;
  QString m_guideTitle;
};
