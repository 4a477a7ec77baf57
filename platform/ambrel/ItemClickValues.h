// The value a click item delegate passes with a click on a cell, read without widgets, so that
// headless table models can answer it.
#pragma once

class QVariant;

// The click's value (0 left edge .. 1 right edge) lies in the left half of the cell.
bool IsClickInLeftHalfOfCell(QVariant const& value);
