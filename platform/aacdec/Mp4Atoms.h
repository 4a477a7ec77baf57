// The metadata items of an MP4 file, read with a bounded box reader: every box's size is checked
// against its parent's (0: to the parent's end, 1: a 64-bit size follows), nesting stops at 16 levels,
// and nothing is read outside the file.
#pragma once

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <functional>

// Reads size bytes at position into buffer; false when they are not all there.
using TMp4Reader = std::function<bool(int64_t position, void* buffer, uint32_t size)>;

// Item name (four bytes, "\xA9nam" ...) to the value bytes of its first "data" box (after the type
// and locale words). Values above 64 MiB are passed over.
using TMp4Items = QHash<QByteArray, QByteArray>;

// The items of "moov/udta/meta/ilst" (or "moov/meta/ilst") of a file of that size; empty without.
TMp4Items ReadMp4Items(TMp4Reader const& read, int64_t fileSize);
