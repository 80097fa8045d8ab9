// The seeking pass-through, forwarding seeks upstream.
#include "quartz/seeking_pass_through.h"

#include "ole32/com_object.h"

namespace wqplat {
namespace {

// Three faces of one object: the inner IUnknown that owns it, and the two
// interfaces, whose IUnknown calls go to the controlling unknown (the outer
// object when aggregated, else the inner one).
class SeekingPassThru {
 public:
  // When no outer unknown is given, the object's own inner unknown becomes the controlling one, so
  // the two interfaces count references on the inner unknown itself; only the address of inner_ is
  // taken here.
  explicit SeekingPassThru(IUnknown* outer) : controlling_(outer ? outer : &inner_) {}

  IUnknown* inner() { return &inner_; }

 private:
  // The only face that owns the object: its reference count governs the lifetime of the whole
  // SeekingPassThru, and its QueryInterface decides which interfaces exist.
  class Inner final : public ComObject<IUnknown> {
   public:
    explicit Inner(SeekingPassThru* self) : self_(self) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;

   private:
    // The inner unknown's count is the whole object's.
    void LastRelease() override { delete self_; }

    SeekingPassThru* self_;
  };

  // An interface of the object whose IUnknown calls go to the controlling
  // unknown.
  template <class Interface>
  class Delegating : public Interface {
   public:
    explicit Delegating(SeekingPassThru* self) : self_(self) {}
    // Every query from either interface goes through the controlling unknown, so an aggregated
    // object answers with the outer object's full set of interfaces.
    HRESULT QueryInterface(REFIID iid, void** object) override {
      return self_->controlling_->QueryInterface(iid, object);
    }
    // Counting on the controlling unknown means that, when aggregated, the outer object's
    // references keep this object alive, and only the outer object's release of the inner unknown
    // ends it.
    ULONG AddRef() override { return self_->controlling_->AddRef(); }
    ULONG Release() override { return self_->controlling_->Release(); }

   protected:
    SeekingPassThru* const self_;
  };

  class PassThru final : public Delegating<D_ISeekingPassThru> {
   public:
    using Delegating::Delegating;
    // The BOOL argument is ignored. The pin is set once: a second Init fails with E_FAIL and a
    // null pin with E_POINTER. The pointer is kept as given, with no reference taken.
    HRESULT Init(BOOL, D_IPin* pin) override {
      if (pin == nullptr) return E_POINTER;
      if (self_->pin_ != nullptr) return E_FAIL;
      self_->pin_ = pin;
      return S_OK;
    }
  };

  class Seeking final : public Delegating<D_IMediaSeeking> {
   public:
    using Delegating::Delegating;

    HRESULT GetCapabilities(DWORD* a) override { return Forward(&D_IMediaSeeking::GetCapabilities, a); }
    HRESULT CheckCapabilities(DWORD* a) override { return Forward(&D_IMediaSeeking::CheckCapabilities, a); }
    HRESULT IsFormatSupported(const GUID* a) override { return Forward(&D_IMediaSeeking::IsFormatSupported, a); }
    HRESULT QueryPreferredFormat(GUID* a) override { return Forward(&D_IMediaSeeking::QueryPreferredFormat, a); }
    HRESULT GetTimeFormat(GUID* a) override { return Forward(&D_IMediaSeeking::GetTimeFormat, a); }
    HRESULT IsUsingTimeFormat(const GUID* a) override { return Forward(&D_IMediaSeeking::IsUsingTimeFormat, a); }
    HRESULT SetTimeFormat(const GUID* a) override { return Forward(&D_IMediaSeeking::SetTimeFormat, a); }
    HRESULT GetDuration(LONGLONG* a) override { return Forward(&D_IMediaSeeking::GetDuration, a); }
    HRESULT GetStopPosition(LONGLONG* a) override { return Forward(&D_IMediaSeeking::GetStopPosition, a); }
    HRESULT GetCurrentPosition(LONGLONG* a) override { return Forward(&D_IMediaSeeking::GetCurrentPosition, a); }
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                              const GUID* source_format) override {
      return Forward(&D_IMediaSeeking::ConvertTimeFormat, target, target_format, source, source_format);
    }
    HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override {
      return Forward(&D_IMediaSeeking::SetPositions, current, current_flags, stop, stop_flags);
    }
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override {
      return Forward(&D_IMediaSeeking::GetPositions, current, stop);
    }
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override {
      return Forward(&D_IMediaSeeking::GetAvailable, earliest, latest);
    }
    // A rate of zero never reaches the filters upstream, connected or not:
    // a stream cannot play at no speed.
    HRESULT SetRate(double rate) override {
      // The zero check happens before Forward, so E_INVALIDARG comes back even when Forward itself
      // would answer E_NOTIMPL.
      if (rate == 0.0) return E_INVALIDARG;
      return Forward(&D_IMediaSeeking::SetRate, rate);
    }
    HRESULT GetRate(double* a) override { return Forward(&D_IMediaSeeking::GetRate, a); }
    HRESULT GetPreroll(LONGLONG* a) override { return Forward(&D_IMediaSeeking::GetPreroll, a); }

   private:
    // The same call on the seeking interface of the pin upstream.
    template <class... Parameters, class... Arguments>
    HRESULT Forward(HRESULT (D_IMediaSeeking::*method)(Parameters...), Arguments... arguments) {
      // Each call looks up the connection afresh, so a reconnection upstream is followed without
      // any further Init.
      D_IPin* connected = nullptr;
      // Without an Init, or when the pin reports no connection, the call answers E_NOTIMPL instead
      // of failing in another way.
      if (self_->pin_ == nullptr || FAILED(self_->pin_->ConnectedTo(&connected))) return E_NOTIMPL;
      D_IMediaSeeking* upstream = nullptr;
      const HRESULT found = connected->QueryInterface(D_IID_IMediaSeeking, reinterpret_cast<void**>(&upstream));
      // ConnectedTo handed out a reference, which is given back as soon as the seeking interface
      // has been asked for.
      connected->Release();
      if (FAILED(found)) return E_NOTIMPL;
      // The argument pack is deduced separately from the method's parameters, so each argument
      // converts to its parameter type here.
      const HRESULT result = (upstream->*method)(arguments...);
      upstream->Release();
      return result;
    }
  };

  IUnknown* const controlling_;
  Inner inner_{this};
  PassThru pass_thru_{this};
  Seeking seeking_{this};
  // Set only by PassThru::Init. IMediaSeeking is offered only while this is non-null.
  D_IPin* pin_ = nullptr;
};

HRESULT SeekingPassThru::Inner::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  IUnknown* face = nullptr;
  if (iid == IID_IUnknown) {
    face = this;
  } else if (iid == D_IID_ISeekingPassThru) {
    // ISeekingPassThru is offered even before Init, so a caller can obtain it and then set the
    // pin.
    face = &self_->pass_thru_;
  } else if (iid == D_IID_IMediaSeeking && self_->pin_ != nullptr) {
    face = &self_->seeking_;
  }
  *object = face;
  if (face == nullptr) return E_NOINTERFACE;
  face->AddRef();
  return S_OK;
}

}  // namespace

HRESULT CreateSeekingPassThruAggregated(LPUNKNOWN outer, IUnknown** inner) {
  *inner = (new SeekingPassThru(outer))->inner();
  return S_OK;
}

HRESULT CreateSeekingPassThru(REFIID iid, void** object) {
  IUnknown* inner = nullptr;
  CreateSeekingPassThruAggregated(nullptr, &inner);
  const HRESULT result = inner->QueryInterface(iid, object);
  // The creation's reference is given back here, so the object lives on the reference that
  // QueryInterface added for the caller.
  inner->Release();
  return result;
}

}  // namespace wqplat
