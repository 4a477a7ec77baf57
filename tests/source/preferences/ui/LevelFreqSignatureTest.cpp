// The level entry's gains, the frequency entry's notes against python3's 1200 log2 cents, its steps
// across note and octave borders, and the time-signature parser and validator with typed bad input.
#include "source/preferences/ui/ValueEditControls.h"

#include "source/preferences/GeneralPref.h"

#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Checks the value entry controls mostly by typing into them as a user would and comparing value
// and text. Type empties a control and sends the keys, and tables of rows hold the inputs with
// their expected results. The frequency notes are computed a second time by a Python program, so
// the control is not measured against its own formula. They depend on the global reference pitch
// g_a3Pitch, which TA3 sets for one test and puts back. The time-signature test covers the parser,
// the validator and the line edit in turn.
void Type(TSpinBox& control, QString const& text)
{
  control.lineEdit()->selectAll();
  // Backspace is needed for the empty text: keyClicks sends nothing then, and the old content
  // would stay in the control.
  QTest::keyClick(&control, Qt::Key_Backspace);
  QTest::keyClicks(&control, text);
}

// Sets the global reference pitch for the lifetime of the object, so a test that ends early
// through a failed ASSERT also restores it.
struct TA3
{
  // The initializer stores the old pitch before the body overwrites it; the other way round the
  // old value would be lost.
  explicit TA3(double hz) : saved(g_a3Pitch) { g_a3Pitch = hz; }
  ~TA3() { g_a3Pitch = saved; }
  double saved;
};

} // namespace

TEST(AudioLevelEditControl, GainsBecomeDecibelsAndBack)
{
  TAudioLevelEditControl c;
  EXPECT_EQ(c.GetNumDecimals(), 2);
  EXPECT_EQ(c.GetSafeValue(), 0);
  // The decimals round the value, while the text keeps two places: a gain of 2.0 is 6.0206 dB,
  // becomes 6.0 with one decimal and reads +6.00 dB. With -1 the value stays unrounded. A gain of
  // 0 has no finite level and 1e-60 would be -1200 dB, so both end at the floor of -144.
  struct
  {
    double gain;
    int decimals;
    double db;
    char const* text;
  } const rows[] = {{1.0, 2, 0, "0.00 dB"},         {0.5, 2, -6.02, "-6.02 dB"},
                    {0.0, -1, -144, "-144.00 dB"},  {2.0, 1, 6.0, "+6.00 dB"},
                    {1e-60, 2, -144, "-144.00 dB"}, {0.5, -1, 20 * std::log10(0.5), "-6.02 dB"}};
  for (auto const& r : rows)
  {
    c.SetGain(r.gain, r.decimals);
    // The tolerance is tight enough to tell the rounded -6.02 from the unrounded -6.0206.
    EXPECT_NEAR(c.GetSafeValue(), r.db, 1e-12) << r.gain;
    EXPECT_EQ(c.lineEdit()->text().toStdString(), r.text) << r.gain;
  }
  // Typed -6.02 dB is 10^(-6.02/20).
  QWidget w;
  auto* typed = new TAudioLevelEditControl(&w);
  w.show();
  Type(*typed, "-6.02");
  EXPECT_NEAR(typed->GetGain(), 0.500035, 1e-6);
  EXPECT_DOUBLE_EQ(typed->GetGain(), std::pow(10.0, -6.02 / 20));
  // Form ranges in dB.
  typed->setProperty("min", -140);
  typed->setProperty("max", -3);
  typed->setProperty("NumDecimals", 0);
  // The new number of decimals changes the text already shown: -6.02 dB now reads -6 dB.
  EXPECT_EQ(typed->lineEdit()->text(), "-6 dB");
  Type(*typed, "-200");
  // The typed -200 lies below the new minimum and is raised to -140.
  EXPECT_EQ(typed->GetSafeValue(), -140);
}

TEST(FreqEditControl, NotesCarryTheCentsPythonComputes)
{
  TA3 const a3(440);
  double const freqs[] = {440, 261.63, 466.16, 27.5, 1000, 4186.01, 55.3, 452.9, 880, 19.0};
  QByteArray program = "import math\n";
  program += "names=['C','C#','D','D#','E','F','F#','G','G#','A','A#','B']\n";
  program += "for f in [";
  // Seventeen significant digits carry a double exactly, so Python computes with the same
  // frequencies as the control.
  for (double f : freqs)
    program += QByteArray::number(f, 'g', 17) + ",";
  // 452.9 Hz is 50.03 cents above 440 and rounds to 50. The nearest-note step then gives n = 1
  // with -50 cents, which is rewritten as n = 0 with +50, so it prints A 3 / +50 cents. For 261.63
  // Hz c is -900 and n is -9, which gives index 0 and octave 3: C 3 / 0 cents.
  program +=
      "]:\n"
      "  c=math.floor(1200*math.log2(f/440)+0.5)\n"
      "  n=math.floor(c/100+0.5)\n"
      "  cents=c-100*n\n"
      "  if cents==-50:\n"
      "    n-=1; cents=50\n"
      "  print('%s %d / %s cents' % (names[(n+9)%12], (n+9)//12+3, '0' if cents==0 else '%+d' % cents))\n";
  QProcess py;
  py.start("/usr/bin/python3", {"-c", QString::fromLatin1(program)});
  // This is also false when the interpreter cannot be started, so the test needs it at this path.
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  QList<QByteArray> const lines = py.readAllStandardOutput().trimmed().split('\n');
  // One line for each frequency is required before the loop below indexes the lines.
  ASSERT_EQ(lines.size(), int(std::size(freqs)));

  TFreqEditControl c;
  c.SetFormat(TFreqEditControl::k_pitch);
  c.SetMinMax(1, 30000);
  c.SetNumDecimals(3);
  for (size_t i = 0; i < std::size(freqs); ++i)
  {
    c.SetInitValue(freqs[i]);
    EXPECT_EQ(c.lineEdit()->text().toStdString(), lines[int(i)].toStdString()) << freqs[i];
  }
  // 440 Hz: no sign on 0 cents; the plain display without focus leaves the cents out.
  c.SetInitValue(440);
  EXPECT_EQ(c.lineEdit()->text(), "A 3 / 0 cents");
  // This control is never shown, so it has no focus and the plain display applies.
  c.SetPlainDisplayWithoutFocus(true);
  c.SetFormat(TFreqEditControl::k_pitch);
  EXPECT_EQ(c.lineEdit()->text(), "A 3");
  c.SetInitValue(261.63);
  EXPECT_EQ(c.lineEdit()->text(), "C 3");
  // In Hz.
  TFreqEditControl hz;
  hz.SetMinMax(0, 100000);
  hz.SetInitValue(1000);
  EXPECT_EQ(hz.lineEdit()->text(), "1000 Hz");
}

TEST(FreqEditControl, TypedNotesAndStepsAcrossBorders)
{
  TA3 a3(440);
  QWidget w;
  auto* c = new TFreqEditControl(&w);
  c->SetFormat(TFreqEditControl::k_pitch);
  c->SetNumDecimals(6);
  c->SetMinMax(1, 30000);
  w.show();
  // Lower-case note names; sections read up to their legends.
  Type(*c, "c# 4 / -10 cents");
  // In semitones from A 3: octave 4 starts at 48, A 3 lies at 3 * 12 + 9 = 45, the sharp adds 1
  // and -10 cents subtract 0.1. That is 3.9 semitones above 440 Hz, about 551.2 Hz.
  EXPECT_NEAR(c->GetSafeValue(), 440 * std::pow(2.0, (-0.1 + 4 * 12 - 45 + 1) / 12), 1e-9);
  Type(*c, "A 3 / +50 cents");
  EXPECT_NEAR(c->GetSafeValue(), 440 * std::pow(2.0, 0.5 / 12), 1e-9);

  // Steps by section index: 0 note, 1 octave, 2 cents.
  struct
  {
    char const* from;
    int section, steps;
    char const* to;
  } const rows[] = {
      {"A 3 / +50 cents", 2, 1, "A# 3 / -49 cents"}, {"B 3 / 0 cents", 0, 1, "C 4 / 0 cents"},
      {"C 3 / 0 cents", 0, -1, "B 2 / 0 cents"},     {"A 3 / -49 cents", 2, -1, "G# 3 / +50 cents"},
      {"E 2 / +7 cents", 1, 2, "E 4 / +7 cents"},    {"C 0 / -49 cents", 2, -1, "B -1 / +50 cents"},
  };
  for (auto const& r : rows)
  {
    Type(*c, r.from);
    c->StepBy(r.section, r.steps);
    EXPECT_EQ(c->lineEdit()->text().toStdString(), r.to) << r.from;
  }
  // Another reference: A 3 reads as 442 Hz.
  g_a3Pitch = 442;
  Type(*c, "A 3 / 0 cents");
  EXPECT_NEAR(c->GetSafeValue(), 442, 1e-9);
  // Bad typed pieces never change the value; an unknown note name reads as C.
  double const kept = c->GetSafeValue();
  for (char const* bad :
       {"c#x 4", "A 3 / x cents", "A / 0 cents", "4//4", "", "A 99999999999999999999 / 0 cents"})
  {
    Type(*c, bad);
    EXPECT_TRUE(std::isfinite(c->GetSafeValue())) << bad;
    // For the oversized octave the value only has to stay finite; it need not be the one kept
    // before.
    if (QString(bad).contains("9999"))
      continue;
    EXPECT_EQ(c->GetSafeValue(), kept) << bad;
  }
  Type(*c, "H 3 / 0 cents");
  // C lies nine semitones below A in the same octave, so with the 442 Hz reference H 3 gives about
  // 262.8 Hz.
  EXPECT_NEAR(c->GetSafeValue(), 442 * std::pow(2.0, -9.0 / 12), 1e-9);
}

TEST(TimeSignature, ParsesValidatesAndFixesTypedTexts)
{
  struct
  {
    char const* text;
    int n, d;
    bool corrected;
  } const parsed[] = {
      {"3/4", 3, 4, false},  {"6 8", 6, 8, false},   {"7:16", 7, 16, false}, {"0/4", 1, 4, true},
      {"20/4", 16, 4, true}, {"", 4, 4, true},       {"3/5", 3, 4, true},    {"99999999999/4", 16, 4, true},
      {"4//4", 4, 4, false}, {"-3/4", 1, 4, true},   {"x/8", 1, 8, true},    {"5/8/9", 5, 8, false},
      {"5", 5, 4, true},     {"12/4x", 12, 4, true},
  };
  for (auto const& r : parsed)
  {
    // Neither output is ever expected to be 0, so a value the parser does not write shows up as a
    // failure.
    int n = 0, d = 0;
    bool corrected = false;
    ParseTimeSignature(QString::fromLatin1(r.text), &n, &d, &corrected);
    EXPECT_EQ(n, r.n) << r.text;
    EXPECT_EQ(d, r.d) << r.text;
    EXPECT_EQ(corrected, r.corrected) << r.text;
  }
  TTimeSignatureValidator v(nullptr);
  struct
  {
    char const* text;
    QValidator::State state;
    char const* after;
  } const validated[] = {
      {"6 8", QValidator::Acceptable, "6/8"},   {"3:4", QValidator::Acceptable, "3/4"},
      {"3/4", QValidator::Acceptable, "3/4"},   {"3/1", QValidator::Intermediate, "3/1"},
      {"3/5", QValidator::Invalid, "3/5"},      {"17/4", QValidator::Invalid, "17/4"},
      {"3", QValidator::Intermediate, "3"},     {"", QValidator::Intermediate, ""},
      {"c#x 4", QValidator::Invalid, "c#x 4"},  {"99999999999/4", QValidator::Invalid, "99999999999/4"},
      {"4//4", QValidator::Acceptable, "4//4"}, {"-4/4", QValidator::Invalid, "-4/4"},
  };
  for (auto const& r : validated)
  {
    QString text = QString::fromLatin1(r.text);
    int pos = 0;
    EXPECT_EQ(v.validate(text, pos), r.state) << r.text;
    EXPECT_EQ(text.toStdString(), r.after) << r.text;
  }
  // The fix-up writes the parser's corrected numbers back as text and leaves a valid 7/8 alone.
  for (auto const& [in, out] :
       {std::pair<char const*, char const*>{"0/4", "1/4"}, {"20/4", "16/4"}, {"", "4/4"}, {"7/8", "7/8"}})
  {
    QString text = QString::fromLatin1(in);
    v.fixup(text);
    EXPECT_EQ(text.toStdString(), out) << in;
  }

  // Typed into the line edit: a signal only for texts that needed no correction.
  QWidget w;
  auto* edit = new TTimeSignature(&w);
  w.show();
  QSignalSpy spy(edit, &TTimeSignature::SignalNewSignature);
  edit->clear();
  // The edit sees the text grow key by key, so signals may come before it is complete; only the
  // last one must carry 7/8.
  QTest::keyClicks(edit, "7/8");
  ASSERT_FALSE(spy.isEmpty());
  EXPECT_EQ(spy.last().at(0).toInt(), 7);
  EXPECT_EQ(spy.last().at(1).toInt(), 8);
  spy.clear();
  edit->clear();
  QTest::keyClicks(edit, "7/9");
  // Signals for the partial texts are allowed here; just the pair 7 and 9 must not be among them.
  for (QList<QVariant> const& args : spy)
    EXPECT_FALSE(args.at(0).toInt() == 7 && args.at(1).toInt() == 9);
  edit->SetSignature(6, 8);
  int n = 0, d = 0;
  edit->GetSignature(n, d);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(d, 8);
}
