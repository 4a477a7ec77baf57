// A text shown in a width the design fixes (a button row of a page that cannot grow): a text too long
// for it, a long translation say, is cut with "…" and the whole text becomes the tooltip; a text that fits
// keeps the widget's own tooltip. Main thread only.
#pragma once

class QAbstractButton;

namespace ElidedText
{
// Keeps the button's text within the width its layout gives it, from now on as the button resizes;
// the whole text comes back where its row's stretch leaves room for it.
void FitButtonText(QAbstractButton* button);
} // namespace ElidedText
