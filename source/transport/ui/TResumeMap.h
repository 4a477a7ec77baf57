// TResumeMap: the main workspace's map from playback number to the unique id of the document that was
// started for it, so that Resume continues only what the workspace itself started. Main thread.
#pragma once

#include <QMap>
#include <QUuid>

#include <cstdint>

using TResumeMap = QMap<int32_t, QUuid>;
