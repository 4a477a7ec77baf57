// The time entry: sections by format and range, typed texts and steps against an independent python3
// reading of their worth in frames, rescaling when the rate changes, the predefined formats, damaged
// metrics, and the delegate in a table whose supplier announces a new format.
#include "source/preferences/ui/ValueEditControls.h"

#include "platform/ambrel/TMenu.h"
#include "source/workspace/TTimeFormatSupplier.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// The script is expected beside this source file, so the path compiled into __FILE__ has to lead
// back to the source tree at run time.
QString OracleScript()
{
  QString const source = QString::fromUtf8(__FILE__);
  QFileInfo file(source);
  // A relative __FILE__ is resolved against the parent of the directory that holds the test
  // binary, so the current working directory plays no part.
  if (file.isRelative())
    file = QFileInfo(QDir(QCoreApplication::applicationDirPath() + "/..").filePath(source));
  return file.absoluteDir().filePath("time_entry_oracle.py");
}

// One number per case from the oracle.
std::vector<double> AskOracle(std::vector<QJsonObject> const& cases)
{
  // The whole table goes out as one compact JSON object per line, so a single interpreter start
  // answers all its cases, and the answers pair with the cases by position.
  QByteArray input;
  for (QJsonObject const& c : cases)
    input += QJsonDocument(c).toJson(QJsonDocument::Compact) + "\n";
  QProcess py;
  py.start("/usr/bin/python3", {OracleScript()});
  EXPECT_TRUE(py.waitForStarted(60000));
  py.write(input);
  // Closing the channel gives the script its end of input. A script that reads to the end would
  // otherwise keep waiting until the finish timeout.
  py.closeWriteChannel();
  EXPECT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  std::vector<double> out;
  // The newline after the last number leaves an empty piece behind the split, which must not be
  // read as a value of 0.
  for (QByteArray const& line : py.readAllStandardOutput().split('\n'))
    if (!line.trimmed().isEmpty())
      out.push_back(line.toDouble());
  // This expectation does not stop the test, so the resize below brings the result to the length
  // of the cases. Callers may then index up to that length; a missing answer reads as 0.
  EXPECT_EQ(out.size(), cases.size());
  out.resize(cases.size());
  return out;
}

// The oracle reads the text by the units it names, else by the format set on the control.
QJsonObject Case(char const* kind, TTimeEditControl const& c, int format)
{
  // The metrics come from the control and not from the table row, so the oracle calculates with
  // the rate and music settings in force after the format was applied.
  TTimeMetrics const& m = c.GetTimeMetrics();
  return QJsonObject{{"kind", kind},
                     {"format", format},
                     {"sr", m.m_sampleRate},
                     {"fps", m.m_framesPerSecond},
                     {"tempo", m.m_music.m_tempo},
                     {"tpq", m.m_music.m_ticksPerQuarter},
                     {"bpb", m.m_music.m_beatsPerBar},
                     {"unit", m.m_music.m_beatUnit}};
}

TTimeMetrics Metrics(double rate, double fps)
{
  // Fields not set here, such as the music settings, keep the defaults of TTimeMetrics.
  TTimeMetrics m;
  m.m_sampleRate = rate;
  m.m_framesPerSecond = fps;
  return m;
}

// A shown window with one focused control, as typing needs it. The window is the parent and
// deletes the control, so the raw pointer must not be deleted or used after the entry is gone.
struct TEntry
{
  TEntry()
  {
    window.resize(300, 60);
    control = new TTimeEditControl(&window);
    window.show();
    control->setFocus();
    QApplication::setActiveWindow(&window);
  }
  // Replaces the text by keys, as a user types it.
  void Type(QString const& text)
  {
    // The old text is removed as a whole first, so that nothing of it mixes with the new keys. The
    // keys go to the control and not to its line edit, so the control's own key handling takes
    // part.
    control->lineEdit()->selectAll();
    QTest::keyClick(control, Qt::Key_Backspace);
    QTest::keyClicks(control, text);
  }
  QString Text() const { return control->lineEdit()->text(); }
  QWidget window;
  TTimeEditControl* control;
};

} // namespace

// Format 961 is 0x3C1: the bits 0x40, 0x80, 0x100 and 0x200 are the section ids for hours,
// minutes, seconds and milliseconds. At the default rate of 1000 a frame is a millisecond, so the
// maximum of 86400000 is 24 hours.
TEST(TimeEditControl, ANewControlShowsFourClockSectionsAndFitsThemToTheRange)
{
  TTimeEditControl c;
  EXPECT_EQ(c.GetTimeFormat(), 961);
  EXPECT_EQ(c.GetTimeMetrics().m_sampleRate, 1000);
  EXPECT_EQ(c.GetMin(), 0);
  EXPECT_EQ(c.GetMax(), 86400000);
  ASSERT_EQ(c.GetSectionCount(), 4);
  EXPECT_EQ(c.GetSectionId(0), 0x40);
  EXPECT_EQ(c.GetSectionId(3), 0x200);
  EXPECT_EQ(c.lineEdit()->text(), " 0 h  0 mn  0 s   0 ms");

  // Below one minute only seconds and milliseconds stay; they come back with the range.
  struct
  {
    double max;
    int sections;
    int first; // the section shown first
  } const rows[] = {
      {59999, 2, 0x100}, {60000, 3, 0x80}, {3599999, 3, 0x80}, {3600000, 4, 0x40}, {999, 1, 0x200}};
  // The rows share one control, so the sections must shrink and grow again from row to row. At
  // rate 1000 a maximum of 59999 is 59.999 s and needs no minutes, while 60000 is exactly one
  // minute and does.
  for (auto const& r : rows)
  {
    c.SetMax(r.max);
    EXPECT_EQ(c.GetSectionCount(), r.sections) << r.max;
    EXPECT_EQ(c.GetSectionId(0), r.first) << r.max;
    EXPECT_EQ(c.GetTimeFormat(), 961) << "the stored format stays";
  }

  // A minimum below 0, or the show-sign flag, puts the sign section first.
  c.SetMinMax(-5000, 5000);
  // The sign section has id 0 and stands before seconds and milliseconds; 5000 frames are 5 s, too
  // short for minutes. The value -1500 therefore reads as minus, 1 s and 500 ms.
  ASSERT_EQ(c.GetSectionCount(), 3);
  EXPECT_EQ(c.GetSectionId(0), 0);
  c.SetInitValue(-1500);
  EXPECT_EQ(c.lineEdit()->text(), "- 1 s 500 ms");
  EXPECT_EQ(c.GetSafeValue(), -1500);
}

// Each text is typed into a fresh control, its value is taken, and then the edit is ended with
// Return. The oracle is asked once, after the loop, for the whole table.
TEST(TimeEditControl, TypedTextsGiveTheFramesTheOracleReads)
{
  struct TRow
  {
    int format;
    double rate, fps, min, max;
    char const* typed;
  };
  // Some worths in frames: 1 s 500 ms at 44100 Hz is 66150, timecode frame 1 at 25 fps is 44100 /
  // 25 = 1764, and 6912000000 samples lie beyond 32 bits. The rows with a negative minimum also
  // take a typed sign.
  TRow const rows[] = {
      {961, 1000, 25, 0, 86400000, " 1 h  2 mn  3 s   4 ms"},
      {961, 44100, 25, 0, 44100.0 * 36000, "0 h 0 mn 1 s 500 ms"},
      {961, 48000, 25, 0, 48000.0 * 36000, "9 h 59 mn 59 s 999 ms"},
      {965, 44100, 25, 0, 44100.0 * 3600, "0 h 0 mn 2 s 10 ms 7 smp"},
      {0x401 | 0x100, 96000, 25, 0, 96000.0 * 50, "3 s 250 us"},
      {961, 1000, 25, -10000, 10000, "-3 s 250 ms"},
      {961, 1000, 25, -10000, 10000, "+3 s 250 ms"},
      {2, 44100, 25, 0, 44100.0 * 3600, "00:00:01.00"},
      {2, 44100, 25, 0, 44100.0 * 3600, "00:00:00.01"},
      {0x802, 44100, 25, 0, 44100.0 * 3600, "00:00:00.00.2"},
      {0x1002, 48000, 30, 0, 48000.0 * 7200, "01:02:03.04.50"},
      {0x180002, 48000, 1000, 0, 48000.0 * 3600, "00:00:02.500"},
      {0x1000002, 48000, 25, 0, 48000.0 * 3600, "30"},
      {4, 44100, 25, 0, 1e12, "6912000000"},
      {4, 44100, 25, -1e6, 1e6, "-42"},
      {0x400008, 44100, 25, 0, 44100.0 * 3600, "1:1.0"},
      {0x400008, 44100, 25, 0, 44100.0 * 3600, "3:2.240"},
      {0x800008, 44100, 25, 0, 44100.0 * 3600, "1:0.0"},
      {0x800008, 48000, 25, 0, 48000.0 * 3600, "0:3.479"},
  };
  std::vector<QJsonObject> cases;
  std::vector<double> frames;
  std::vector<QString> texts;
  for (TRow const& r : rows)
  {
    TEntry e;
    e.control->SetMinMax(r.min, r.max);
    // A change of rate rescales the range already set. Going from the default 1000 to 44100 Hz
    // would make the row's maximum 44.1 times larger, so the limits, which are meant in frames at
    // the row's rate, are set again afterwards.
    e.control->_SetTimeFormat(ETimeFormat(r.format), Metrics(r.rate, r.fps));
    e.control->SetMinMax(r.min * r.rate / r.rate, r.max);
    e.Type(QString::fromLatin1(r.typed));
    // The value is read before Return, so it is the one the control gives while the text is still
    // being edited.
    frames.push_back(e.control->GetSafeValue());
    QJsonObject c = Case("value", *e.control, r.format);
    c["text"] = QString::fromLatin1(r.typed);
    cases.push_back(c);
    // The edit ends: the text is the value's own, and reads back as the same frames.
    QTest::keyClick(e.control, Qt::Key_Return);
    texts.push_back(e.Text());
    // After Return the control shows its own spelling of the value. Parsing that text must give
    // the same frames, or ending an edit would shift the value.
    EXPECT_DOUBLE_EQ(e.control->ValueFromText(), frames.back())
        << r.typed << " shown as " << e.Text().toStdString();
  }
  // The tolerance is a millionth of the expected size, but at least a millionth of a frame, so
  // that an expected value near 0 does not demand exact equality of doubles.
  std::vector<double> const expected = AskOracle(cases);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(frames[i], expected[i], 1e-6 * std::max(1.0, std::fabs(expected[i])))
        << rows[i].typed << " format " << rows[i].format;
}

TEST(TimeEditControl, StepsMoveByTheSectionUnderTheCursorInSixtyFourBits)
{
  struct TRow
  {
    int format;
    double rate, fps;
    // An index into the sections the format shows, counted from the left, and not a section id.
    // With a minimum of 0 there is no sign section to shift the count.
    int section; // index
    int steps;
  };
  TRow const rows[] = {
      {961, 44100, 25, 0, 1},      {961, 192000, 25, 0, 10},    {961, 48000, 25, 1, 3},
      {961, 48000, 25, 2, -2},     {961, 44100, 25, 3, 7},      {965, 44100, 25, 4, 5},
      {0x501, 96000, 25, 1, 9},    {2, 48000, 29.97, 3, 1},     {0x802, 48000, 29.97, 4, 3},
      {0x1002, 44100, 25, 4, 1},   {2, 44100, 25, 0, 2},        {0x400008, 44100, 25, 0, 1},
      {0x400008, 44100, 25, 1, 2}, {0x400008, 44100, 25, 2, 5}, {4, 44100, 25, 0, 1},
  };
  std::vector<QJsonObject> cases;
  std::vector<double> deltas;
  for (TRow const& r : rows)
  {
    TEntry e;
    e.control->_SetTimeFormat(ETimeFormat(r.format), Metrics(r.rate, r.fps));
    e.control->SetMinMax(0, 1e12);
    // Starting at 20 hours leaves room for the steps downwards. At 192000 Hz the start is already
    // 13824000000 frames, so a 32-bit intermediate value would show up in the result.
    double const start = r.rate * 3600 * 20;
    e.control->SetInitValue(start);
    // This also serves as the base for the second control below, which gets the same format, range
    // and start value.
    double const before = e.control->GetSafeValue();
    for (int i = 0; i < std::abs(r.steps); ++i)
      e.control->StepBy(r.section, r.steps > 0 ? 1 : -1);
    // One call of many steps moves as far as the single steps together, but for rounded sub-frames.
    TEntry once;
    once.control->_SetTimeFormat(ETimeFormat(r.format), Metrics(r.rate, r.fps));
    once.control->SetMinMax(0, 1e12);
    once.control->SetInitValue(start);
    once.control->StepBy(r.section, r.steps);
    deltas.push_back(once.control->GetSafeValue() - before);
    QJsonObject c = Case("step", *once.control, r.format);
    // The oracle gets the section's id, because what an index stands for depends on the format:
    // index 1 is the minutes in 961 but another unit in 0x501.
    c["field"] = once.control->GetSectionId(r.section);
    c["steps"] = r.steps;
    cases.push_back(c);
  }
  std::vector<double> const expected = AskOracle(cases);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(deltas[i], expected[i], 1e-6 * std::max(1.0, std::fabs(expected[i])))
        << "format " << rows[i].format << " section " << rows[i].section;
  // The figures a user meets: an hour at 44100 Hz, ten hours at 192000 Hz, a 29.97 fps frame at 48000.
  EXPECT_EQ(deltas[0], 158760000);
  // Ten hours are 36000 s, and 36000 * 192000 = 6912000000 is more than an unsigned 32-bit integer
  // can hold (4294967295).
  EXPECT_EQ(deltas[1], 6912000000.0);
  // 48000 / 29.97 is about 1601.6, and the step lands on a whole frame: 1602.
  EXPECT_EQ(deltas[7], 1602);
}

TEST(TimeEditControl, ArrowKeysStepTheSectionTheCursorStandsIn)
{
  TEntry e;
  e.control->_SetTimeFormat(ETimeFormat(961), Metrics(44100, 25));
  e.control->SetMinMax(0, 44100.0 * 7200);
  e.control->SetInitValue(44100);
  QString const text = e.Text();
  // The index of " mn" is the place just behind the last minute digit. One less puts the cursor in
  // front of that digit, inside the minutes section.
  e.control->lineEdit()->setCursorPosition(text.indexOf(" mn") - 1);
  QTest::keyClick(e.control, Qt::Key_Up);
  EXPECT_EQ(e.control->GetSafeValue(), 44100 + 60 * 44100);
  // The cursor stays in the minutes.
  QTest::keyClick(e.control, Qt::Key_Up);
  // A second press without moving the cursor again: had the first step left the cursor in another
  // section, this one would add something other than 60 s.
  EXPECT_EQ(e.control->GetSafeValue(), 44100 + 120 * 44100);
  QTest::keyClick(e.control, Qt::Key_Down);
  EXPECT_EQ(e.control->GetSafeValue(), 44100 + 60 * 44100);
  // Limited by the range.
  e.control->lineEdit()->setCursorPosition(e.Text().indexOf(" h") - 1);
  for (int i = 0; i < 5; ++i)
    QTest::keyClick(e.control, Qt::Key_Up);
  // From 1 mn 1 s the first press gives 1 h 1 mn 1 s. The second would give 7261 s, beyond the
  // maximum of 7200 s, so the value stops at the limit and further presses leave it there.
  EXPECT_EQ(e.control->GetSafeValue(), 44100.0 * 7200);
}

TEST(TimeEditControl, ARateChangeKeepsTheSameTimeAndDamagedMetricsAreRefused)
{
  TTimeEditControl c;
  c._SetTimeFormat(ETimeFormat(961), Metrics(44100, 25));
  // At 44100 Hz the limits and values are 10 ms, 60 s, 500 ms and 1 s. They are whole
  // milliseconds, so at 48000 Hz they come out exactly: 441 becomes 480 and 44100 becomes 48000.
  c.SetMinMax(441, 44100.0 * 60);
  c.SetDefValue(22050);
  c.SetInitValue(44100);
  double signalled = -1;
  QObject::connect(&c, &TNumericEditControl::SignalNewValue, [&](double v) { signalled = v; });
  c._SetTimeFormat(ETimeFormat(961), Metrics(48000, 25));
  EXPECT_EQ(c.GetSafeValue(), 48000);
  EXPECT_EQ(c.GetMin(), 480);
  EXPECT_EQ(c.GetMax(), 48000.0 * 60);
  EXPECT_DOUBLE_EQ(c.GetDefMs(), 500);
  EXPECT_EQ(c.GetValueMs(), 1000);
  EXPECT_DOUBLE_EQ(c.GetMaxMs(), 60000);
  // The same metrics and format again change nothing.
  c.SetInitValue(48001);
  // 48001 frames are no whole number of milliseconds. A needless conversion through rounded
  // milliseconds would lose the odd frame and show here.
  c._SetTimeFormat(ETimeFormat(961), Metrics(48000, 25));
  EXPECT_EQ(c.GetSafeValue(), 48001);

  // A damaged stored ruler: rates of 0, negative, infinite or NaN would make range and value
  // infinite or NaN. The control keeps its own metrics and values.
  double const nan = std::nan("");
  double const inf = INFINITY;
  for (TTimeMetrics const& bad : {Metrics(0, 25), Metrics(48000, 0), Metrics(-44100, 25), Metrics(inf, 25),
                                  Metrics(nan, 25), Metrics(44100, nan)})
  {
    // Format 2 is passed along with the bad metrics, so the unchanged 961 below shows that the
    // call is refused as a whole and not just its metrics.
    c._SetTimeFormat(ETimeFormat(2), bad);
    EXPECT_EQ(c.GetTimeMetrics().m_sampleRate, 48000);
    EXPECT_EQ(c.GetTimeFormat(), 961);
    EXPECT_EQ(c.GetSafeValue(), 48001);
    EXPECT_EQ(c.GetMax(), 48000.0 * 60);
    EXPECT_TRUE(std::isfinite(c.GetMaxMs()));
  }
}

// Choosing a predefined format may also bring a new rate, and the value then keeps its time. 88200
// frames at 44100 Hz are 2 s, which makes 2000 at rate 1000 and 2 at rate 1.
TEST(TimeEditControl, PredefinedFormatsSetTheirFormatAndRate)
{
  struct TRow
  {
    TTimeEditControl::EFormat format;
    int timeFormat;
    double rate, fps;
    double value; // of 88200 frames at 44100 Hz
  };
  // The first three formats bring 25 fps and the CD timecode brings 75; the other rows keep the 30
  // fps set before.
  TRow const rows[] = {
      {TTimeEditControl::k_clock_ms, 961, 1000, 25, 2000},
      {TTimeEditControl::k_clock_sec, 449, 1, 25, 2},
      {TTimeEditControl::k_clock_sec_ms, 961, 1, 25, 2},
      {TTimeEditControl::k_clock_sec_ms_smp, 965, 44100, 30, 88200},
      {TTimeEditControl::k_timeCode, 0x180002, 44100, 30, 88200},
      {TTimeEditControl::k_timeCodeCd, 0x140002, 44100, 75, 88200},
      {TTimeEditControl::k_samples, 4, 44100, 30, 88200},
      {TTimeEditControl::k_bars, 8, 44100, 30, 88200},
  };
  for (TRow const& r : rows)
  {
    TTimeEditControl c;
    // 30 fps differs from both 25 and 75, so a frame rate that was kept can be told from one the
    // format brought along.
    c._SetTimeFormat(ETimeFormat(961), Metrics(44100, 30));
    c.SetMinMax(0, 44100.0 * 3600);
    c.SetInitValue(88200);
    c.setProperty("Format", int(r.format));
    // setProperty with an unknown name would merely add a dynamic property to the object, so this
    // line proves that the value reached the control.
    EXPECT_EQ(c.GetFormat(), r.format);
    EXPECT_EQ(c.GetTimeFormat(), r.timeFormat) << r.format;
    EXPECT_EQ(c.GetTimeMetrics().m_sampleRate, r.rate) << r.format;
    EXPECT_EQ(c.GetTimeMetrics().m_framesPerSecond, r.fps) << r.format;
    EXPECT_DOUBLE_EQ(c.GetSafeValue(), r.value) << r.format;
  }
  // The bars format takes the context; the context switches a bars display at once, and what is
  // applied next keeps the length form.
  TTimeEditControl c;
  c.SetValueKind(TTimeEditControl::k_audioPosition);
  c.SetFormat(TTimeEditControl::k_bars);
  // The plain bars format 8 gains 0x400000 for a position, which counts bars and beats from 1, or
  // 0x800000 for a length, which counts from 0. Frame 0 therefore reads 1:1 in one and 0:0 in the
  // other.
  EXPECT_EQ(c.GetTimeFormat(), 0x400008);
  EXPECT_EQ(c.lineEdit()->text(), "1:1.  0");
  c.SetValueKind(TTimeEditControl::k_audioRange);
  EXPECT_EQ(c.lineEdit()->text(), "0:0.  0");
  c._SetTimeFormat(ETimeFormat(8), Metrics(44100, 25));
  EXPECT_EQ(c.GetTimeFormat(), 0x800008);

  // Form properties in milliseconds at the control's rate.
  TTimeEditControl f;
  // The format comes first because it sets the rate to 1. The millisecond limits that follow are
  // converted at that rate, so 1000 ms become 1 and 86399000 ms become 86399.
  f.setProperty("Format", int(TTimeEditControl::k_clock_sec));
  f.setProperty("minMilliseconds", 1000);
  f.setProperty("maxMilliseconds", 86399000);
  EXPECT_EQ(f.GetMin(), 1);
  EXPECT_EQ(f.GetMax(), 86399);
  EXPECT_EQ(f.property("maxMilliseconds").toDouble(), 86399000);
  f.SetIntValue(43200);
  // At rate 1 the 43200 are seconds, twelve hours.
  EXPECT_EQ(f.GetValueMs(), 43200000);
}

namespace
{

// Holds one format and its metrics, answers queries with them and announces changes through the
// notifier.
class TFakeSupplier : public TTimeFormatSupplier
{
public:
  bool QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject*) override
  {
    format = m_format;
    metrics = m_metrics;
    return true;
  }
  QString LengthToString(frame_t) override { return QString(); }
  QString PositionToString(frame_t, bool) override { return QString(); }
  void Announce(ETimeFormat format, TTimeMetrics const& metrics)
  {
    // Stored before the signal goes out, so a receiver that queries the supplier from its slot
    // gets the same format as the signal carries.
    m_format = format;
    m_metrics = metrics;
    emit GetNotifier().SignalNewTimeFormat(format, metrics);
  }
  ETimeFormat m_format = ETimeFormat(961);
  TTimeMetrics m_metrics = Metrics(44100, 25);
};

} // namespace

TEST(TimeEditDelegate, EditsFramesInTheSuppliersFormatAndFollowsItsAnnouncements)
{
  TFakeSupplier supplier;
  QStandardItemModel model(1, 1);
  // Stored as a 64-bit integer on purpose: the last check of this test compares the cell's type
  // after the commit.
  model.setData(model.index(0, 0), QVariant(qlonglong(88200)), Qt::EditRole);
  QTableView view;
  view.setModel(&model);
  // The delegate lies on the stack and has the view as its parent. Declared after the view, it is
  // destroyed first and leaves the view's children; in the reverse order the view would delete a
  // stack object.
  TTimeEditDelegate delegate(&view, TTimeEditControl::k_audioPosition, &supplier, &view);
  view.setItemDelegate(&delegate);
  view.resize(400, 200);
  view.show();
  view.edit(model.index(0, 0));
  auto* editor = view.findChild<TTimeEditControl*>();
  // The editor is made by the delegate inside the view, so it is found by searching the view's
  // children. Everything after this line needs the pointer.
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetTimeMetrics().m_sampleRate, 44100);
  EXPECT_EQ(editor->GetSafeValue(), 88200);
  EXPECT_EQ(editor->GetValueKind(), TTimeEditControl::k_audioPosition);
  EXPECT_EQ(editor->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

  // The supplier announces samples: the editor follows, frames unchanged.
  supplier.Announce(ETimeFormat(4), Metrics(44100, 25));
  EXPECT_EQ(editor->GetTimeFormat(), 4);
  EXPECT_EQ(editor->lineEdit()->text(), "88200");
  // Typed and committed: the cell holds the new frames, still a whole number.
  editor->lineEdit()->selectAll();
  QTest::keyClicks(editor, "132300");
  QTest::keyClick(editor, Qt::Key_Return);
  // The view commits through a queued call.
  QCoreApplication::processEvents();
  EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toLongLong(), 132300);
  // The control's value signal carries a double, yet the cell must keep the integer type it had
  // before the edit.
  EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).type(), QVariant::LongLong);
}

TEST(TimeEditControl, ContextMenuOffersTheMemorizedPositionAndDuration)
{
  TTimeEditControl c;
  c._SetTimeFormat(ETimeFormat(961), Metrics(44100, 25));
  c.SetInitValue(1234);
  {
    // A new menu for each step, so entries from an earlier fill cannot be counted again.
    TMenu menu(QString(), nullptr);
    // Without a value kind set, the control has nothing to add and reports false.
    EXPECT_FALSE(c.FillContextMenu(menu));
    EXPECT_TRUE(menu.actions().isEmpty());
  }
  // No memorized range: the entry is there but disabled; choosing it still counts as handled and
  // leaves the value.
  c.SetValueKind(TTimeEditControl::k_audioRange);
  {
    TMenu menu(QString(), nullptr);
    ASSERT_TRUE(c.FillContextMenu(menu));
    ASSERT_EQ(menu.actions().size(), 1);
    QAction* action = menu.actions().first();
    EXPECT_EQ(action->objectName(), "actPasteAudioRange");
    EXPECT_EQ(action->text(), "Set Memorized Duration");
    EXPECT_FALSE(action->isEnabled());
    // The handler is called directly, since a disabled entry could not be triggered through the
    // menu. Its result says that the action was one of the control's own, not that the value
    // changed.
    EXPECT_TRUE(c.OnContextMenuAction(action));
    EXPECT_EQ(c.GetSafeValue(), 1234);
  }
  // The memorized position (0 until one is memorized) at the control's rate.
  c.SetValueKind(TTimeEditControl::k_audioPosition);
  {
    TMenu menu(QString(), nullptr);
    ASSERT_TRUE(c.FillContextMenu(menu));
    QAction* action = menu.actions().first();
    EXPECT_EQ(action->objectName(), "actPasteAudioPosition");
    EXPECT_EQ(action->text(), "Set Memorized Position");
    EXPECT_TRUE(c.OnContextMenuAction(action));
    // The value goes from 1234 to 0, so the action did take effect and was not merely reported as
    // handled.
    EXPECT_EQ(c.GetSafeValue(), 0);
  }
  QAction other(QStringLiteral("Copy"), nullptr);
  // An action that is not the control's own yields false, so a caller can tell it from the entries
  // handled here.
  EXPECT_FALSE(c.OnContextMenuAction(&other));
}
