// OLE Automation: IDispatch, type libraries and the values they pass. The
// layer serves no automation module; these are the shapes that dispatch
// interfaces derive from and that a type library loader would hand out.
#pragma once

#include "platform/ole32.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using LCID = DWORD;
using DISPID = LONG;
using MEMBERID = DISPID;
using HREFTYPE = DWORD;
using VARTYPE = USHORT;
using SCODE = LONG;

// Failure HRESULTs: the high bit is set, so each value is negative once cast to HRESULT.
#define DISP_E_UNKNOWNINTERFACE (static_cast<HRESULT>(0x80020001u))
#define DISP_E_MEMBERNOTFOUND (static_cast<HRESULT>(0x80020003u))
#define TYPE_E_ELEMENTNOTFOUND (static_cast<HRESULT>(0x8002802Bu))

// Distinct bits, so the flags word of Invoke can combine them; for example method with property
// get gives 0x3.
#define DISPATCH_METHOD 0x1u
#define DISPATCH_PROPERTYGET 0x2u
#define DISPATCH_PROPERTYPUT 0x4u

// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000000-0000-0000-0000-000000000000}
inline constexpr IID IID_NULL = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};

// Declared ahead because VARIANT below holds an IDispatch pointer, while IDispatch itself must
// follow VARIANT, which its Invoke takes by pointer.
class IDispatch;

// In OLE Automation, vt names the union member in use. The three reserved words pad the header to
// 8 bytes, so the union starts 8-byte aligned for llVal and dblVal.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    SHORT iVal;
    double dblVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    // Two pointers make this the widest member on 64-bit builds (16 bytes), so VARIANT is 24 bytes
    // there and 16 on 32-bit builds.
    struct {
      void* pvRecord;
      void* pRecInfo;
    } record;
  };
};
using VARIANTARG = VARIANT;

// cArgs counts the entries of rgvarg, and cNamedArgs those of rgdispidNamedArgs. The named
// arguments are among the cArgs, not in addition to them.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  // The struct's own name is already declared at this point, so the fill-in function can take a
  // pointer to the record being declared.
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO* info);
  SCODE scode;
};

// Declared ahead because GetContainingTypeLib below hands one out before ITypeLib is defined.
class ITypeLib;

// Only GetIDsOfNames and Invoke are called by the layer's users; the
// descriptor records of the other methods are passed as opaque pointers.
class ITypeInfo : public IUnknown {
 public:
  // Declaration order fixes the vtable slots. Objects a type library loader hands out are called
  // through this layout, so members must not be reordered, inserted or removed.
  virtual HRESULT GetTypeAttr(void** attributes) = 0;
  virtual HRESULT GetTypeComp(IUnknown** type_comp) = 0;
  virtual HRESULT GetFuncDesc(UINT index, void** description) = 0;
  virtual HRESULT GetVarDesc(UINT index, void** description) = 0;
  virtual HRESULT GetNames(MEMBERID member, BSTR* names, UINT max_names, UINT* names_count) = 0;
  virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* type) = 0;
  virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
  virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT names_count, MEMBERID* members) = 0;
  virtual HRESULT Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                         EXCEPINFO* exception, UINT* argument_error) = 0;
  virtual HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* doc_string, DWORD* help_context,
                                   BSTR* help_file) = 0;
  virtual HRESULT GetDllEntry(MEMBERID member, INT invoke_kind, BSTR* dll_name, BSTR* name, WORD* ordinal) = 0;
  virtual HRESULT GetRefTypeInfo(HREFTYPE type, ITypeInfo** info) = 0;
  virtual HRESULT AddressOfMember(MEMBERID member, INT invoke_kind, void** address) = 0;
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT GetMops(MEMBERID member, BSTR* mops) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
  virtual void ReleaseTypeAttr(void* attributes) = 0;
  virtual void ReleaseFuncDesc(void* description) = 0;
  virtual void ReleaseVarDesc(void* description) = 0;

 protected:
  // Protected and non-virtual, so no caller can delete through an interface pointer; lifetime ends
  // only through Release.
  ~ITypeInfo() = default;
};

class ITypeLib : public IUnknown {
 public:
  // Returns the count itself rather than an HRESULT, unlike the other members.
  virtual UINT GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
  virtual HRESULT GetTypeInfoType(UINT index, INT* kind) = 0;
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
  virtual HRESULT GetLibAttr(void** attributes) = 0;
  virtual HRESULT GetTypeComp(IUnknown** type_comp) = 0;
  virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* doc_string, DWORD* help_context, BSTR* help_file) = 0;
  virtual HRESULT IsName(LPOLESTR name, ULONG hash, BOOL* found) = 0;
  virtual HRESULT FindName(LPOLESTR name, ULONG hash, ITypeInfo** infos, MEMBERID* members, USHORT* found) = 0;
  virtual void ReleaseTLibAttr(void* attributes) = 0;

 protected:
  ~ITypeLib() = default;
};

// The two loaders an automation module exports, as GetProcAddress gives them.
using LoadRegTypeLibFunction = HRESULT (*)(REFGUID library, WORD major, WORD minor, LCID locale, ITypeLib** loaded);
using LoadTypeLibFunction = HRESULT (*)(LPCOLESTR file, ITypeLib** loaded);

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  // By the OLE Automation convention, callers pass IID_NULL as iid.
  virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT names_count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                         EXCEPINFO* exception, UINT* argument_error) = 0;

 protected:
  // As with the other interfaces, objects are released, never deleted through this type.
  ~IDispatch() = default;
};
