#include "source/app/PluginFrameworkInstall.h"

#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ScreenSpecs.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TDialog.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/documents/base/AppLogCategories.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The modal progress window of a scan: a text, a bar of done of total (moving without a count while
// busy) and the current step below it, which widens the window up to the screen's right edge.
class TTriggeredProgressDialog final : public TDialog
{
public:
  explicit TTriggeredProgressDialog(TTriggerWindow const& window)
      : TDialog(nullptr, EStandaloneDialog, ModalModelessFlags(EModal))
  {
    setObjectName(QStringLiteral("TriggeredProgressDialog"));
    setWindowTitle(window.title);
    auto* layout = new QVBoxLayout(this);
    auto* const text = new QLabel(window.text, this);
    layout->addWidget(text);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("%v / %m"));
    layout->addWidget(m_bar);
    m_detail = new QLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    layout->addWidget(m_detail);
    setMinimumWidth(window.minimumWidth);
    adjustSize();
    if (window.placed)
      move(window.topLeft);
  }
  void UpdateControls() override {}
  void SetProgress(TTriggerProgress const& progress)
  {
    if (progress.busy)
      m_bar->setRange(0, 0);
    else
    {
      m_bar->setRange(0, std::max(1, progress.total));
      m_bar->setValue(std::clamp(progress.done, 0, m_bar->maximum()));
    }
    SetDetail(progress.detail);
    if (progress.busy != m_busy || progress.done != m_done || progress.total != m_total)
    {
      m_busy = progress.busy;
      m_done = progress.done;
      m_total = progress.total;
      qCInfo(LogPluginScanning(), "Progress window at %d,%d %dx%d: %s", x(), y(), width(), height(),
             qUtf8Printable(m_busy ? QStringLiteral("busy")
                                   : QStringLiteral("%1 / %2").arg(m_done).arg(m_total)));
    }
  }

private:
  // A long path widens the window as far as the screen allows, and is shortened in its middle beyond.
  void SetDetail(QString const& detail)
  {
    if (detail == m_shownDetail)
      return;
    m_shownDetail = detail;
    QScreen const* const shownOn = screen();
    int const room = shownOn ? shownOn->availableGeometry().right() - x() : width();
    int const frame = width() - m_detail->width();
    int const wanted = m_detail->fontMetrics().horizontalAdvance(detail);
    int const textRoom = std::max(m_detail->width(), std::min(wanted, room - frame));
    m_detail->setText(m_detail->fontMetrics().elidedText(detail, Qt::ElideMiddle, textRoom));
    if (frame + textRoom > width())
      resize(frame + textRoom, height());
  }

  QProgressBar* m_bar;
  QLabel* m_detail;
  QString m_shownDetail;
  bool m_busy = false;
  int m_done = -1;
  int m_total = -1;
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
  void ExecuteOnTrigger(TTriggerWindow const& window, int intervalMs,
                        std::function<bool(TTriggerProgress& progress)> trigger) override
  {
    if (!::HasGui())
    {
      THeadlessPluginFramework::ExecuteOnTrigger(window, intervalMs, std::move(trigger));
      return;
    }
    TTriggeredProgressDialog dialog(window);
    dialog.ExecuteOnTrigger(intervalMs,
                            [&dialog, &trigger](int&)
                            {
                              TTriggerProgress progress;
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
