// The montage window's template command: the montage stored as a template for new montages.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TTemplateSelectionDialog.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/montage/views/TMontageView.h"

void TMontageView::_ActSaveAsTemplate(const TActionRegistry* registry)
{
  bool const possible = m_montage && g_montageFactory;
  if (TActionRegistry::Executes(registry, possible) && possible)
    SaveDocumentAsTemplate(*m_montage, *g_montageFactory, this);
}
