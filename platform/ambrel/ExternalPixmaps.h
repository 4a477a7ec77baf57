// Whether the framework's pixmaps come from an external folder the user chose, instead of those
// built in. Least form until icon loading reads it: the choice is kept, no icon changes yet. Main
// thread only.
#pragma once

class QWidget;

bool UsingExternalPixmaps();
void UseExternalPixmaps(bool use);
// Lets the user choose the external folder; least form: it only says that it is not there yet.
void EditExternalPixmapPath(QWidget* parent);
