// Hand-over of files to the separate upload application. Not possible yet: the program never logs in
// to the upload service, so there is nothing to log out from. Main thread.
#pragma once

// When logged in to the upload service, starts the upload application with "logout".
void UploadLogout();
