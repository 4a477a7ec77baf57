// TGroupSpec: how the framework draws a navigation entry: colour, position, style and context,
// the framework's own numbers. A plain value.
#pragma once

struct TGroupSpec
{
  TGroupSpec() = default;
  TGroupSpec(int color_, int position_, int style_, int context_)
      : color(color_), position(position_), style(style_), context(context_)
  {
  }
  // The child-entry form (style, context).
  TGroupSpec(int style_, int context_) : style(style_), context(context_) {}

  int color = 0;
  int position = 0;
  int style = 0;
  int context = 0;
};
