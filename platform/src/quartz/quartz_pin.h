// What input and output pins share: the connection logic and the pin's
// description. A pin lives on its filter's reference count.
#pragma once

#include <string>

#include "platform/dshow.h"

namespace wqplat {

class QuartzFilter;

// A fully specified type (major type and format type set) is used as it
// stands when a connection is asked for with one.
bool IsPartialMediaType(const D_AM_MEDIA_TYPE* type);
bool MatchesPartialMediaType(const D_AM_MEDIA_TYPE& type, const D_AM_MEDIA_TYPE& partial);

class QuartzPin : public D_IPin {
 public:
  QuartzPin(QuartzFilter* filter, D_PIN_DIRECTION direction, std::u16string name);
  virtual ~QuartzPin();
  QuartzPin(const QuartzPin&) = delete;
  QuartzPin& operator=(const QuartzPin&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Connect(D_IPin* receive_pin, const D_AM_MEDIA_TYPE* type) override;
  HRESULT ReceiveConnection(D_IPin* connector, const D_AM_MEDIA_TYPE* type) override;
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(D_IPin** pin) override;
  HRESULT ConnectionMediaType(D_AM_MEDIA_TYPE* type) override;
  HRESULT QueryPinInfo(D_PIN_INFO* info) override;
  HRESULT QueryDirection(D_PIN_DIRECTION* direction) override;
  HRESULT QueryId(LPWSTR* id) override;
  HRESULT QueryAccept(const D_AM_MEDIA_TYPE* type) override;
  HRESULT EnumMediaTypes(D_IEnumMediaTypes** types) override;
  HRESULT QueryInternalConnections(D_IPin** pins, ULONG* count) override;
  HRESULT EndOfStream() override { return E_UNEXPECTED; }
  HRESULT BeginFlush() override { return E_UNEXPECTED; }
  HRESULT EndFlush() override { return E_UNEXPECTED; }
  HRESULT NewSegment(D_REFERENCE_TIME, D_REFERENCE_TIME, double) override { return S_OK; }

  bool IsConnected() const { return peer_ != nullptr; }
  D_IPin* peer() const { return peer_; }
  const D_AM_MEDIA_TYPE& connection_type() const { return type_; }
  D_PIN_DIRECTION direction() const { return direction_; }

  // State changes of the filter reach its connected pins.
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }

 protected:
  // S_OK for a type the pin takes.
  virtual HRESULT CheckMediaType(const D_AM_MEDIA_TYPE& type) = 0;
  // The pin's own proposals, in order of preference; false past the last.
  virtual bool GetMediaType(int index, D_AM_MEDIA_TYPE* type);
  // After the peer and type are set; a failure undoes the connection.
  virtual HRESULT CompleteConnect(D_IPin* peer);
  virtual void BreakConnect() {}

  QuartzFilter* const filter_;

 private:
  HRESULT TryConnection(D_IPin* receive_pin, const D_AM_MEDIA_TYPE& type);
  HRESULT TryTypes(D_IPin* receive_pin, const D_AM_MEDIA_TYPE* partial, D_IEnumMediaTypes* types);
  void ClearConnection();

  const D_PIN_DIRECTION direction_;
  const std::u16string name_;
  D_IPin* peer_ = nullptr;
  D_AM_MEDIA_TYPE type_{};
};

}  // namespace wqplat
