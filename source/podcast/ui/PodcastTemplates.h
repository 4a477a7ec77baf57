// The choice of a template for a new podcast. Least form until podcast templates are built:
// asking only says that it is not there yet. Main thread.
#pragma once

class QWidget;

// Lets the user choose a template and creates the podcast from it; parent: the dialog's parent,
// mainWindow: the window that receives the new document.
void SelectPodcastTemplate(QWidget* parent, QWidget* mainWindow);
