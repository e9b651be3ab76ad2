#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/repeating_timer.h"

// The window's timers, fired by the test: a countdown's second passes when the test says so and
// takes no time, and a timer can be made to fail to start, which Qt's will not do on request.
class CManualTimers {
  public:
    RepeatingTimerFactory Factory() {
        return
            [this](int nTimerId, std::function<void()> fnTick) -> std::unique_ptr<IRepeatingTimer> {
                return std::make_unique<CTimer>(*this, nTimerId, std::move(fnTick));
            };
    }

    bool IsActive(int nTimerId) const {
        const auto it = m_mapTimers.find(nTimerId);
        return it != m_mapTimers.end() && it->second.bActive;
    }
    int IntervalMs(int nTimerId) const {
        const auto it = m_mapTimers.find(nTimerId);
        return it != m_mapTimers.end() ? it->second.nIntervalMs : 0;
    }
    // One interval of the timer passes; false, with nothing called, when it is not running.
    bool Fire(int nTimerId) {
        if (!IsActive(nTimerId)) {
            return false;
        }
        // The tick may stop, start or destroy the timer.
        const std::function<void()> fnTick = m_mapTimers.at(nTimerId).fnTick;
        fnTick();
        return true;
    }

    // Starts of this timer fail from now on.
    std::map<int, bool> m_mapFailing;

  private:
    struct State {
        std::function<void()> fnTick;
        bool bActive = false;
        int nIntervalMs = 0;
    };

    class CTimer final : public IRepeatingTimer {
      public:
        CTimer(CManualTimers& timers, int nTimerId, std::function<void()> fnTick)
            : m_rTimers(timers), m_nTimerId(nTimerId) {
            m_rTimers.m_mapTimers[nTimerId] = State{std::move(fnTick)};
        }
        ~CTimer() override { m_rTimers.m_mapTimers.erase(m_nTimerId); }
        CTimer(const CTimer&) = delete;
        CTimer& operator=(const CTimer&) = delete;

        bool Start(int nIntervalMs) override {
            State& state = m_rTimers.m_mapTimers.at(m_nTimerId);
            if (m_rTimers.m_mapFailing[m_nTimerId]) {
                state.bActive = false;
                return false;
            }
            state.bActive = true;
            state.nIntervalMs = nIntervalMs;
            return true;
        }
        void Stop() override { m_rTimers.m_mapTimers.at(m_nTimerId).bActive = false; }
        bool IsActive() const override { return m_rTimers.IsActive(m_nTimerId); }

      private:
        CManualTimers& m_rTimers;
        int m_nTimerId;
    };

    std::map<int, State> m_mapTimers;
};
