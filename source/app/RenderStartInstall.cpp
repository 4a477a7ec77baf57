// The render hooks of the user interface: the render command starts the Master Section's render of
// the active audio file with the last settings, and the render's optional question and its
// self-closing notice are shown by the framework's boxes.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "source/documents/TWave.h"
#include "source/render/ui/RenderStart.h"
#include "source/renderjobs/RenderPreparation.h"

namespace
{
struct TInstall
{
  TInstall()
  {
    RegisterRenderStart(
        [](TAudioObject& document, QString const&)
        {
          // Montages render through their own page.
          if (auto* const wave = qobject_cast<TWave*>(&document))
            RenderFromMasterSection(*wave, 2);
        });
    SetOptionalQuestion(
        [](QString const& text, QString const& optionKey)
        {
          // A silenced question keeps its answer: go on.
          return IsMessageSilenced(optionKey) || OkCancel(text);
        });
    SetSelfClosingInformation([](QString const& text, int milliseconds)
                              { AutoCloseMessage_Info(text, milliseconds); });
  }
} const s_install;
} // namespace
