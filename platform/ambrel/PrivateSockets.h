// Where the framework's local sockets live: a per-user folder that only this user can enter, so that
// only processes of the same user reach a socket in it. Shared by the single-instance channel and the
// exchange service. Any thread (no state of its own).
#pragma once

#include <QString>

// A folder only this user can enter: made with mode 0700, or found as a real folder (not a link)
// owned by this user; a folder of this user with a wider mode is narrowed, any other is refused.
bool EnsurePrivateFolder(QString const& path);

// "$XDG_RUNTIME_DIR/varnelo" when that variable is an absolute path and the folder is safe, else
// "<temp>/varnelo-<uid>"; empty when neither is safe.
QString PrivateSocketFolder();

// The socket named after the id in that folder: the id with every character other than ASCII letters,
// digits, "-", "_" and "." replaced by "_", then ".socket". Empty when there is no safe folder or the
// path does not fit a socket address.
QString PrivateSocketPath(QString const& id);
