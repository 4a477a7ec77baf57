#include "source/app/PluginFrameworkInstall.h"

#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ScreenSpecs.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TDialog.h"
#include "source/PlugIns/PluginFramework.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{
// The modal progress window of a scan: its title and the trigger's progress text.
class TTriggeredProgressDialog final : public TDialog
{
public:
  explicit TTriggeredProgressDialog(QString const& title)
      : TDialog(nullptr, EStandaloneDialog, ModalModelessFlags(EModal))
  {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setMinimumWidth(360);
    layout->addWidget(m_text);
  }
  void UpdateControls() override {}
  void SetProgress(QString const& text)
  {
    if (m_text->text() != text)
      m_text->setText(text);
  }

private:
  QLabel* m_text;
};

// The headless side as it is, the user-interface side from the framework's widgets.
class TApplicationPluginFramework final : public THeadlessPluginFramework
{
public:
  bool HasGui() override { return ::HasGui(); }
  bool IsQuitting() override { return g_app && g_app->IsQuitting(); }
  void PostWarning(QString const& text) override
  {
    if (g_app)
      g_app->PostWarning(text);
    else
      THeadlessPluginFramework::PostWarning(text);
  }
  int ChoiceMessage(QString const& text, QStringList const& buttons, int defaultButton) override
  {
    return ::ChoiceMessage(text, buttons, defaultButton);
  }
  void ExecuteOnTrigger(QString const& title, int intervalMs,
                        std::function<bool(QString& progress)> trigger) override
  {
    if (!::HasGui())
    {
      THeadlessPluginFramework::ExecuteOnTrigger(title, intervalMs, std::move(trigger));
      return;
    }
    TTriggeredProgressDialog dialog(title);
    dialog.ExecuteOnTrigger(intervalMs,
                            [&dialog, &trigger](int&)
                            {
                              QString progress;
                              bool const done = !trigger || trigger(progress);
                              dialog.SetProgress(progress);
                              return done;
                            });
  }
  int GetMainScreenWidth() override { return ::GetMainScreenWidth(); }
  int GetMainScreenHeight() override { return ::GetMainScreenHeight(); }
  QPoint GetMainScreenCenter() override { return ::GetMainScreenCenter(); }
  QFont GetFont(int number) override { return TCommonFontSet::Font(number); }
};

TApplicationPluginFramework s_framework;
} // namespace

void InstallPluginFramework()
{
  SetPluginFramework(&s_framework);
}

void RemovePluginFramework()
{
  if (&GetPluginFramework() == &s_framework)
    SetPluginFramework(nullptr);
}
