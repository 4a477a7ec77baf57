// The file browser shared by the tool window and the backstage pages. Not built yet: it never exists.
// Main thread.
#pragma once

// At quit, deletes the shared file browser when it exists.
void DeleteSharedFileBrowser();
