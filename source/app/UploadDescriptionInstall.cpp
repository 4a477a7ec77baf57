// Gives the upload hand-over what it asks of the program (the user's language, warnings shown by
// the event loop) and the render's output task its upload step. Installed when the program is loaded.
#include "platform/ambrel/TApplication.h"
#include "source/codecs/UploadHandOver.h"
#include "source/render/TFileOutputTask.h"

namespace
{
QString LanguageSymbol()
{
  return TApplication::GetLanguageSymbol(TApplication::GetDesiredLanguage(), true);
}

void PostUploadWarning(QString const& text)
{
  if (g_app)
    g_app->PostWarning(text);
  else
    qWarning("%s", qUtf8Printable(text));
}

struct TInstall
{
  TInstall()
  {
    TUploadHost host;
    host.languageSymbol = &LanguageSymbol;
    host.postWarning = &PostUploadWarning;
    InstallUploadHost(host);
    SetUploadDescriptionWriter(&WriteAudioExportDescription);
  }
} const s_install;
} // namespace
