// The base of the layer's own filters: a filter with its state, clock and
// graph membership; its pins are the derived filter's.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "ole32/com_object.h"
#include "platform/dshow.h"
#include "quartz/quartz_pin.h"

namespace wqplat {

class QuartzFilter : public ComObject<D_IBaseFilter, IID_IPersist, D_IID_IMediaFilter, D_IID_IBaseFilter> {
 public:
  QuartzFilter(const CLSID& clsid);
  ~QuartzFilter() override;

  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(D_REFERENCE_TIME start) override;
  HRESULT GetState(DWORD timeout_ms, D_FILTER_STATE* state) override;
  HRESULT SetSyncSource(D_IReferenceClock* clock) override;
  HRESULT GetSyncSource(D_IReferenceClock** clock) override;
  HRESULT EnumPins(D_IEnumPins** pins) override;
  HRESULT FindPin(LPCWSTR id, D_IPin** pin) override;
  HRESULT QueryFilterInfo(D_FILTER_INFO* info) override;
  HRESULT JoinFilterGraph(D_IFilterGraph* graph, LPCWSTR name) override;
  HRESULT QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  virtual int PinCount() = 0;
  virtual QuartzPin* Pin(int index) = 0;

  D_FILTER_STATE state() const { return state_; }
  std::recursive_mutex& lock() { return lock_; }
  // Reports an event to the graph; nothing outside a graph.
  void NotifyEvent(LONG code, LONG_PTR parameter1, LONG_PTR parameter2);
  D_IFilterGraph* graph() const { return graph_; }
  // Stream time now: the clock's time less the start given to Run; false
  // without a clock.
  bool StreamTime(D_REFERENCE_TIME* time);
  D_REFERENCE_TIME start_time() const { return start_time_; }
  D_IReferenceClock* clock() const { return clock_; }

 protected:
  // Hooks around the state changes, called under the lock.
  virtual HRESULT OnPause(D_FILTER_STATE) { return S_OK; }
  virtual HRESULT OnRun(D_REFERENCE_TIME) { return S_OK; }
  virtual void OnStop() {}

 private:
  const CLSID clsid_;
  std::recursive_mutex lock_;
  std::atomic<D_FILTER_STATE> state_{D_State_Stopped};
  D_IReferenceClock* clock_ = nullptr;
  D_REFERENCE_TIME start_time_ = 0;
  D_IFilterGraph* graph_ = nullptr;    // not referenced
  D_IMediaEventSink* sink_ = nullptr;  // not referenced
  std::u16string name_;
};

}  // namespace wqplat
