// The framework opens montage documents in montage windows: the view kind "AudioMontage".
#include "platform/ambrel/TProject.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"

namespace
{
TView* CreateMontageView(TDocument& document, QWidget* parent)
{
  auto* const montage = qobject_cast<TMontage*>(&document);
  return montage ? new TMontageView(montage, parent) : nullptr;
}

bool const s_viewKindRegistered =
    (GetProject().RegisterViewFactory(QByteArrayLiteral("AudioMontage"), TMontage::staticMetaObject,
                                      &CreateMontageView),
     true);
} // namespace
