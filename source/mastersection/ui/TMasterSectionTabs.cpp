// The tabs of the shared plug-in chain window: one per slot, named after the slot's element.
#include "platform/ambrel/TAmbrelImage.h"
#include "source/mastersection/TMasterSection.h"

#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TPlugin.h"

#include <QCoreApplication>
#include <QIcon>
#include <QTabBar>

// Brings the bar to one tab per slot and then rewrites each tab, so it can be called again at will
// and it doesn't matter which surplus tabs go. A null bar is ignored.
void TMasterSection::UpdateTabs(QTabBar* bar) const
{
  if (!bar)
    return;
  while (bar->count() > kSlotCount)
    bar->removeTab(0);
  while (bar->count() < kSlotCount)
    bar->addTab(QString());
  QString const whatsThis = QCoreApplication::translate(
      "TPluginWindow",
      "Right-click on a tab to open the plug-in menu.<p>If several tabs are displayed, you can "
      "click and drag to reorder them.");
  int const lastUsed = LastUsedEffectSlot();
  for (int i = 0; i < kSlotCount; ++i)
  {
    bar->setTabData(i, i);
    bar->setTabWhatsThis(i, whatsThis);
    TPlugin const* element = GetSlotPlugin(i);
    if (element)
    {
      bar->setTabIcon(i, QIcon());
      // Compared by key, so the translated word stands in whatever name the element carries.
      bool const dither = element->ref.GetKey() == DitherPluginRef().GetKey();
      bar->setTabText(i, dither ? QCoreApplication::translate("TPluginWindow", "Dither")
                                : element->ref.GetName());
    }
    else
    {
      // Marks a gap in the effect chain: with lastUsed 2 and slot 1 empty, tab 1 gets the plus,
      // while an empty tab 3 stays blank.
      bar->setTabIcon(i, i < kEffectSlots && i <= lastUsed
                             ? LazyFileIcon(QStringLiteral(":/icons/plus 16.png"))
                             : QIcon());
      bar->setTabText(i, QString());
    }
  }
}
