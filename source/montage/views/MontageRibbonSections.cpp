#include "source/montage/views/MontageRibbonSections.h"

#include "platform/ambrel/TRibbonControl.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>

void RegisterMontageRibbonSections()
{
  TRibbonControl::RegisterSectionBuilder(7, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(7, "EditMontage", 2); });
  TRibbonControl::RegisterSectionBuilder(14, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(14, "MontageInsert", 1 | 2); });
  TRibbonControl::RegisterSectionBuilder(17, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(17, "MontageProcess", 0); });
  TRibbonControl::RegisterSectionBuilder(
      19,
      [](TRibbonControl& ribbon)
      {
        TRibbonSection* section = ribbon.AddDocumentSection(19, "MontageFade", 2);
        auto* parts = new QActionGroup(section);
        parts->setExclusive(true);
        auto make = [&](char const* name, char const* text)
        {
          auto* action = new QAction(QCoreApplication::translate("TRibbonControl", text), section);
          action->setObjectName(name);
          action->setCheckable(true);
          parts->addAction(action);
          section->Panels().first()->AddAction(action);
          return action;
        };
        QAction* fadeIn = make("ActEditFadeIn", QT_TRANSLATE_NOOP("TRibbonControl", "Fade In"));
        QAction* fadeOut = make("ActEditFadeOut", QT_TRANSLATE_NOOP("TRibbonControl", "Fade Out"));
        fadeIn->setChecked(true);
        ribbon.SetEnvelopePartActions(fadeIn, fadeOut);
      });
}
