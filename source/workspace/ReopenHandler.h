// The handler of a request to reopen the already running application (a macOS application-delegate
// event). This platform has no such event: installing it does nothing.
#pragma once

void InstallReopenHandler();
