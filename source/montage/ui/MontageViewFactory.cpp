// The framework opens montage documents in montage windows (the view kind "AudioMontage"), and a new
// montage asks its sample rate in the sample-rate dialog.
#include "platform/ambrel/TProject.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/montage/views/TMontageView.h"
#include "source/waveeditor/ui/TSampleRateDialog.h"

#include <QWidget>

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

bool const s_rateQuestionInstalled =
    (TMontageFactory::SetRateQuestion(
         [](QObject* parent, int32_t& rate, QString const& caption)
         { return AskSampleRate(qobject_cast<QWidget*>(parent), rate, caption); }),
     true);
} // namespace
