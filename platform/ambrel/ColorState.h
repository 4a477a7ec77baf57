// The framework's tagged-stream form of a colour: a sub-section with the colour's model ("mdl") and
// its four 16-bit RGB components, alpha included; an invalid colour stays invalid, every other one
// reads back as RGB. Readers keep the current colour when the section is absent and restore the
// stream's group. One thread per stream.
#pragma once

#include <QColor>

class TTaggedInputStream;
class TTaggedOutputStream;

void WriteState(QColor const& color, TTaggedOutputStream& stream, char const* tag, int index = 0);
// False, with the colour unchanged, when the section is absent.
bool RestoreState(QColor& color, TTaggedInputStream& stream, char const* tag, int index = 0);
