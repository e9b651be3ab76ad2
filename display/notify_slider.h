#pragma once

#include <QObject>
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/repeating_timer.h"

class IBootClock;
class INotifyHost;

// The id the slider's timer is made under.
constexpr int kSlideTimerId = 4;
// 120 steps of one pixel with no pause would be over within a frame; this pace makes the
// slide-in last about 400 ms.
constexpr int kSlideStepMicroseconds = 3333;

// Moves the notification popup one pixel per step, up from the bottom edge into the corner, or
// down to the screen's bottom and out of sight, on the thread that owns the windows. Steps are
// paced by the clock, so that a late timer makes up its steps at once and a slide ends on time;
// a slide asked for while another moves waits for it.
class CNotifySlider final : public QObject {
    Q_OBJECT

  public:
    CNotifySlider(INotifyHost& host, const IBootClock& clock,
                  const RepeatingTimerFactory& pfnMakeTimer);
    ~CNotifySlider() override;

    void SlideIn();
    void SlideOut();
    bool IsSliding() const { return m_slide != Slide::None; }

  signals:
    // The popup stands in its corner.
    void Shown();
    // The popup has slid out of sight and is hidden.
    void Hidden();

  private:
    enum class Slide { None, In, Out };
    void Queue(Slide slide);
    void StartNext();
    void OnTick();
    void Begin();
    // Makes the steps due by now, or all of them; ends the slide once its time is over.
    void Advance(bool bAtOnce);
    void Finish();

    INotifyHost& m_rHost;
    const IBootClock& m_rClock;
    std::unique_ptr<IRepeatingTimer> m_pTimer;
    std::deque<Slide> m_arrQueued;
    Slide m_slide = Slide::None;
    bool m_bBegun = false;  // the slide has taken its place and made its first step
    int m_nLeft = 0;
    int m_nFrom = 0;
    int m_nStep = 0;
    int m_nCount = 0;
    int m_nDone = 0;
    std::int64_t m_nStartMs = 0;
};
