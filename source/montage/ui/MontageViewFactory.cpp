// The framework opens montage documents in montage windows (the view kind "AudioMontage"), a new
// montage asks its sample rate in the sample-rate dialog, and the files added to a montage are chosen
// in the file dialogs.
#include "core/files/TFileName.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TProject.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/montage/views/TMontageView.h"
#include "source/waveeditor/ui/TSampleRateDialog.h"

#include <QWidget>

namespace
{
// A document that is not a TMontage yields null rather than a view, so the cast doubles as the
// type check.
TView* CreateMontageView(TDocument& document, QWidget* parent)
{
  auto* const montage = qobject_cast<TMontage*>(&document);
  return montage ? new TMontageView(montage, parent) : nullptr;
}

// The comma expression runs the registration while the program's statics are initialised and then
// gives the bool its value; the variable exists only to have that initialiser run.
bool const s_viewKindRegistered =
    (GetProject().RegisterViewFactory(QByteArrayLiteral("AudioMontage"), TMontage::staticMetaObject,
                                      &CreateMontageView),
     true);

// The question is passed a plain QObject as parent; if that is no widget, the cast gives null and
// the dialog opens without a parent.
bool const s_rateQuestionInstalled =
    (TMontageFactory::SetRateQuestion(
         [](QObject* parent, int32_t& rate, QString const& caption)
         { return AskSampleRate(qobject_cast<QWidget*>(parent), rate, caption); }),
     true);

// Two ways to choose, each with its own result: with open set, the chosen documents are opened and
// returned in opened while names stays untouched; otherwise only file names are appended to names
// and nothing is opened. True means at least one file came out of it.
bool AskFilesToAdd(QObject* parent, TDocFactory& factory, QString const& caption, bool open,
                   QStringList& names, QList<TDocument*>& opened)
{
  QWidget* const widget = qobject_cast<QWidget*>(parent);
  if (open)
  {
    // Without a document manager the answer is false, the same as when the user opens nothing.
    TDocManager* const manager = GetApplicationDocManager();
    return manager && LetUserOpenDocuments(*manager, widget, &factory, TFileName(), &opened, true, nullptr,
                                           true, true, 1, caption) > 0;
  }
  TFileSelector selector(0);
  selector.SetParent(widget);
  selector.SetCaption(caption);
  selector.SetMultiSelection(true);
  selector.SetFilter(factory.GetOpenFilterText());
  selector.SetFolder(factory.GetOpenFolder());
  if (!selector.Select())
    return false;
  for (TFileName const& name : selector.GetFileNames())
    names << name.qString();
  return !names.isEmpty();
}

bool const s_filesQuestionInstalled = (TMontage::SetAddFilesQuestion(&AskFilesToAdd), true);
} // namespace
