// The file browser shared by the backstage pages and the render page: created on first use without
// a parent, taken by the page that shows it, deleted at quit. Main thread.
#pragma once

#include <QByteArray>

class TFileBrowser;

// The layout the backstage keeps for the shared browser ("dsb"); a browser created later restores it.
extern QByteArray g_sharedFileBrowserLayout;

// The shared browser, built again when it was deleted (placement 1, type mask 1, action 0).
TFileBrowser* GetSharedFileBrowser();
bool IsSharedFileBrowserCreated();
// At quit, deletes the shared file browser when it exists.
void DeleteSharedFileBrowser();
