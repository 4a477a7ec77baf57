// The Resample command's processing: a whole audio file document converted to another sample rate in
// place as one undo step "Resample", its markers stretched to the new length. Main thread.
#pragma once

#include <cstdint>

class QObject;
class TWave;

// The rates the Resample command and the audio properties accept.
constexpr int32_t kMinResampleRate = 1000;
constexpr int32_t kMaxResampleRate = 96000;

// False, nothing changed, for an empty document, a rate outside kMinResampleRate..kMaxResampleRate,
// the document's own rate or a busy document. A TException of the processing (cancel, write failure)
// reaches the caller.
bool ResampleAudioFileTo(TWave& document, int32_t rate, QObject* parent = nullptr);
