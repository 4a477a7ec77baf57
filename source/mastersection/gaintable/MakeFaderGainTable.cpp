// Writes the fader's gain table (FaderLaw.h) as a C++ source file, run by the build:
//   make_fader_gain_table <output.cpp>
// The gains are exact (hexadecimal literals), so that the program reads the very doubles computed here.
#include "source/documents/base/LevelUnits.h"
#include "source/mastersection/FaderLaw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
using namespace MasterSection;

// Each position takes the gain whose exact position lies nearest to it, so that a gain read back from
// the table lands on the position it came from. The candidates of a position span the dB steps of the
// walk below that fall on it, from the first to the last; the walk only compares with the inverse
// law's next bin edge and evaluates the law itself close to that edge.
std::vector<double> ComputeGains(int* unityPosition)
{
  std::vector<double> largest(kFaderPositions, DbToGain(kFaderMinDb));
  std::vector<double> smallest(kFaderPositions, DbToGain(kFaderMaxDb));
  // Far wider than the rounding of the law and its inverse, narrower than a step of the walk.
  constexpr double kEdgeMargin = 1e-7;
  int current = FaderPositionOfDb(kFaderMinDb);
  double first = kFaderMinDb;
  double last = kFaderMinDb;
  double edge = DbOfFaderExactPosition(current + 0.5) - kEdgeMargin;
  auto close = [&](int position, double from, double to)
  {
    smallest[size_t(position)] = std::min(smallest[size_t(position)], DbToGain(from));
    largest[size_t(position)] = std::max(largest[size_t(position)], DbToGain(to));
  };
  for (double d = kFaderMinDb; d <= kFaderMaxDb; d += std::max(1e-6, std::fabs(d) * 1e-5))
  {
    if (d < edge)
    {
      last = d;
      continue;
    }
    int const p = FaderPositionOfDb(d);
    if (p != current)
    {
      close(current, first, last);
      current = p;
      first = d;
      edge = current < kFaderMaximum ? DbOfFaderExactPosition(current + 0.5) - kEdgeMargin
                                     : std::numeric_limits<double>::max();
    }
    last = d;
  }
  close(current, first, last);
  std::vector<double> gains(kFaderPositions, 0.0);
  for (int p = 0; p < kFaderPositions; ++p)
  {
    size_t const i = size_t(p);
    double best = smallest[i];
    if (largest[i] >= smallest[i])
    {
      double const step = largest[i] > smallest[i] ? (largest[i] - smallest[i]) * 0.1 : 1.0;
      double bestDistance = std::numeric_limits<double>::max();
      for (double l = smallest[i]; l <= largest[i]; l += step)
      {
        double const exact = FaderExactPositionOfDb(GainToDb(l, kFaderMinDb));
        double const distance = std::fabs(exact - std::round(exact));
        if (distance < bestDistance)
        {
          bestDistance = distance;
          best = l;
        }
      }
    }
    gains[i] = best;
  }
  auto nearest = std::min_element(gains.begin(), gains.end(),
                                  [](double a, double b) { return std::fabs(a - 1.0) < std::fabs(b - 1.0); });
  *nearest = 1.0;
  *unityPosition = int(nearest - gains.begin());
  return gains;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fputs("usage: make_fader_gain_table <output.cpp>\n", stderr);
    return 2;
  }
  int unity = 0;
  std::vector<double> const gains = ComputeGains(&unity);
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out)
  {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs("// Written by make_fader_gain_table: the fader law's gain of each position.\n"
             "#include \"source/mastersection/FaderLaw.h\"\n\n"
             "namespace MasterSection\n{\n",
             out);
  std::fprintf(out, "int const kFaderUnityPosition = %d;\n", unity);
  std::fputs("double const kFaderGains[kFaderPositions] = {\n", out);
  for (double g : gains)
    std::fprintf(out, "  %a,\n", g);
  std::fputs("};\n} // namespace MasterSection\n", out);
  return std::fclose(out) == 0 ? 0 : 1;
}
