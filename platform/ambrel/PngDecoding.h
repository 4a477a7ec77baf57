// Decodes a PNG held in memory into a QImage without Qt's image readers, so that any thread may do
// it before the application object exists (those readers look up their plug-ins then). The pixels
// are those Qt's own reader gives; a picture Qt would treat otherwise is declined.
#pragma once

#include <QImage>

#include <cstddef>

// Format_RGB32 for an opaque picture, Format_ARGB32 for one with transparency; a null image for
// damaged data and for pictures with a gamma or chromaticity chunk or 16 bits a channel.
QImage DecodePngPicture(unsigned char const* data, std::size_t size);
