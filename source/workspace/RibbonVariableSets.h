// The text variables the ribbon's hint menus offer: a variable set for the active audio document.
#pragma once

// Installs the ribbon's variable-set factory; once, before the ribbon is made.
void RegisterRibbonVariableSets();
