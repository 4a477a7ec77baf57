// The montage's notifications: every subscriber hears an event before the Qt signal it has goes
// out, and the main window's focus-change relay comes after the montage's signal for a new focused
// clip and before it when the focus is lost.
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TEventSubscriber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
// Writes event numbers into the same string the fixture's signal and relay lambdas write to, so
// one string shows the order across all three.
class TLog : public TEventSubscriber
{
public:
  // Keeps a reference, not a copy: the string has to outlive the logger, which the fixture ensures
  // by declaring m_log before m_subscriber.
  explicit TLog(std::string& log) : TEventSubscriber("TLog"), m_log(log) {}
  void OnNotification(int event, long, double, void*, TEventPublisher*, int) override
  {
    m_log += std::to_string(event) + " ";
  }

private:
  std::string& m_log;
};

class MontageNotificationsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_montage.SubscribeAll(m_subscriber);
    auto note = [this](char const* name) { return [this, name] { m_log += std::string(name) + " "; }; };
    QObject::connect(&m_montage, &TMontage::SignalDeletedsClips, note("deleted"));
    QObject::connect(&m_montage, &TMontage::SignalNewCursorPosition,
                     [this](TAudioObject const*, BUserAction user)
                     { m_log += user ? "cursor(user) " : "cursor "; });
    QObject::connect(&m_montage, &TMontage::SignalMovedOrResizedClips, note("moved"));
    QObject::connect(&m_montage, &TMontage::SignalUpdatedSelectedRange, note("range"));
    QObject::connect(&m_montage, &TMontage::SignalClipSelection, note("selection"));
    QObject::connect(&m_montage, &TMontage::SignalModifiedActiveClipEnvelope, note("envelope"));
    QObject::connect(&m_montage, &TMontage::SignalMarkerSelection, note("markers"));
    QObject::connect(&m_montage, &TMontage::SignalActiveClip, note("active"));
    QObject::connect(&m_montage, &TMontage::SignalUpdatedSampleRate, note("rate"));
    QObject::connect(&m_montage, &TMontage::SignalSelectedEnvelopePoint, note("point"));
    // The relay is set through a static function rather than on m_montage, and its lambda captures
    // this fixture.
    TMontage::SetActiveClipChangeRelay([this] { m_log += "workspace "; });
  }
  void TearDown() override
  {
    // Cleared because the relay would otherwise keep pointing at a destroyed fixture once the test
    // is over.
    TMontage::SetActiveClipChangeRelay({});
    // m_subscriber is destroyed before m_montage, being declared after it, so it has to leave the
    // montage first.
    m_montage.UnsubscribeAll(m_subscriber);
  }

  TMontage m_montage;
  std::string m_log;
  TLog m_subscriber{m_log};
};
} // namespace

TEST_F(MontageNotificationsTest, SubscribersHearEachEventBeforeItsSignal)
{
  TClip* const focused = m_montage.AddClip(std::make_unique<TClip>());
  TClip* const other = m_montage.AddClip(std::make_unique<TClip>());
  m_montage.SetFocusedClip(focused);
  double const nan = std::numeric_limits<double>::quiet_NaN();
  // For 37, 54 and 79 the value carries a clip pointer. Event 37 raises its signal for the focused
  // clip, but not for another clip or for null. Event 54 raises signal and relay with 1.0 and also
  // with NaN, while 0.0 silences both. Events 34 and 3 reach the subscriber alone.
  struct
  {
    int event;
    long value;
    double number;
    char const* expected;
  } const cases[] = {
      {5, 0, 0, "5 deleted "},
      {13, 0, 0, "13 cursor "},
      {13, 1, 0, "13 cursor(user) "},
      {23, 0, 0, "23 moved "},
      {25, 0, 0, "25 range "},
      {26, 0, 0, "26 range "},
      {33, 0, 0, "33 selection "},
      {37, reinterpret_cast<long>(focused), 0, "37 envelope "},
      {37, reinterpret_cast<long>(other), 0, "37 "},
      {37, 0, 0, "37 "},
      {44, 0, 0, "44 markers "},
      {54, reinterpret_cast<long>(focused), 1.0, "54 active workspace "},
      {54, reinterpret_cast<long>(focused), nan, "54 active workspace "},
      {54, reinterpret_cast<long>(focused), 0.0, "54 "},
      {55, 0, 0, "55 workspace active "},
      {72, 0, 0, "72 rate "},
      {79, reinterpret_cast<long>(focused), -1.0, "79 point "},
      {34, reinterpret_cast<long>(focused), 0, "34 "},
      {3, 0, 0, "3 "},
  };
  for (auto const& c : cases)
  {
    // Drops what the previous case logged and, in the first round, what adding and focusing the
    // clips logged.
    m_log.clear();
    m_montage.SendNotification(c.event, c.value, c.number);
    EXPECT_EQ(m_log, c.expected) << c.event << " " << c.value << " " << c.number;
  }
}

TEST_F(MontageNotificationsTest, FocusingAndCursorMovesRaiseTheirSignals)
{
  TClip* const clip = m_montage.AddClip(std::make_unique<TClip>());
  m_log.clear();
  m_montage.SetFocusedClip(clip, false);
  m_montage.SetFocusedClip(clip, false);
  m_montage.SetFocusedClip(nullptr, false);
  // The first call gives "54 active workspace"; focusing the same clip again still sends 54 but
  // neither signal nor relay; losing the focus gives 55 with the relay ahead of the signal.
  EXPECT_EQ(m_log, "54 active workspace 54 55 workspace active ");
  m_montage.m_sampleRate = 1000;
  m_log.clear();
  m_montage.SetCursor(10, BUserIntent);
  EXPECT_EQ(m_log, "13 cursor(user) ");
}
