// The framework's colour editor for the colours of a main window's widgets. Least form until it is
// built: it only says that it is not there yet. Main thread only.
#pragma once

class QWidget;

void LetUserEditColors(QWidget* mainWindow);
