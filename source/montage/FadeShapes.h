// Fade shapes: the curve of a clip envelope's fade shape bits, the catalogue's curves, and the fades
// and the crossfade paste of an audio file's range. The curves are pure and callable from any thread;
// the audio operations run on the main thread. The fade icons' pixmaps are in ui/FadePixmaps.h.
#pragma once

#include <QString>

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class QObject;
class TWave;

// The fade-shape function of point flags at x in 0..1, clamped to 0..1: the shape code in bits 20-24
// (0 linear, 1 sinus, 2 square root, 3 sinusoid, 4 square, 5 exponential, 6 logarithmic) and the
// complement mode in bits 18-19 (0x40000 equal gain, 0x80000 equal power, 0xc0000 their mean).
float EvaluateFadeShape(std::uint32_t flags, double x);

// The fade shapes the fade menus offer, 0 to 6 in menu order, and the shapes the audio file's fade
// in and fade out apply (main thread).
extern int const g_fadeShapes[7];
// That list, as every fade menu builds its entries from it.
inline auto const& FadeMenuShapes()
{
  return g_fadeShapes;
}
extern int g_fadeInShape;
extern int g_fadeOutShape;
// The shape's name in the menus: "Linear", "Sinus", "Square Root", "Sinusoid", "Logarithmic",
// "Exponential", "Exponential+"; empty for another value.
QString FadeShapeName(int shape);
// The pixmap name part of the shape ("linear", "sinus", ... "exp_plus"; "linear" for another value).
char const* FadeShapeIdentifier(int shape);
// The catalogue's display name of an index, translated under "Audio": "Linear", "Sinus (*)",
// "Square-Root (*)", "Sinusoid", "Log", "Exponential", "Exponential+"; "Linear" outside 1..6.
QString GetFadeShapeName(int index);
// The clip envelope shape code of a catalogue index (0, 1, 2, 3, 6, 4, 5; 0 outside 1..6): the code
// whose EvaluateFadeShape curve is the index's FadeCurveValue curve.
int FadeShapeEnvelopeCode(int index);

// The catalogue's curve of a menu index (any index outside 1..6 is 0, linear) at x in 0..1, clamped to
// 0..1: linear, sinus, square root, sinusoid, log, exponential (x²), exponential+.
float FadeCurveValue(int index, double x);

// Fades first..last of the masked channels (-1 all) in or out with the catalogue shape (-1: the
// menu's current shape of that direction) through the range processor, one undo step "Fade In" or
// "Fade Out" with withUndo. Frame j of n gets the curve at j/n (reversed for a fade-out). With
// checkProcessing a document already being processed is refused with its message. True when the
// processing ran to its end; false for last < first.
bool FadeAudioRange(TWave& document, QObject* parent, uint64_t channels, frame_t first, frame_t last,
                    bool fadeIn, int index, bool checkProcessing, bool withUndo);

// Over start..end of the destination: the selection faded out, the source's first end - start + 1
// frames of sourceStart..sourceEnd faded in with the same shape and mixed in, the rest of the source
// inserted after end; one undo step "Paste and Crossfade". With midSideCheck 1 both of the first two
// channels must be chosen (else a notice and nothing). An empty selection (start == end) does
// nothing. On an exception the destination is put back and the exception passes on.
void PasteAndCrossfade(TWave& destination, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                       int index, TWave& source, frame_t sourceStart, frame_t sourceEnd, int32_t midSideCheck,
                       bool checkProcessing);
