// Base Windows types and constants shared by every platform header.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using UINT = unsigned int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = int;
using BOOLEAN = BYTE;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using DWORD_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = LONG;
using ATOM = WORD;

using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using PLONG = LONG*;
using LPBOOL = BOOL*;

using HANDLE = void*;
using PHANDLE = HANDLE*;
using LPHANDLE = HANDLE*;

// Opaque handle kinds; each is a distinct pointer type as on Windows.
#define WQ_DECLARE_HANDLE(name) \
  struct name##__ {             \
    int unused;                 \
  };                            \
  using name = name##__*
// Every handle declared here is a pointer to its own tag struct, so the compiler rejects, for
// example, an HDC passed where an HWND is expected, yet each still compares against nullptr like
// any pointer.
WQ_DECLARE_HANDLE(HINSTANCE);
WQ_DECLARE_HANDLE(HWND);
WQ_DECLARE_HANDLE(HDC);
WQ_DECLARE_HANDLE(HICON);
WQ_DECLARE_HANDLE(HMENU);
WQ_DECLARE_HANDLE(HBRUSH);
WQ_DECLARE_HANDLE(HBITMAP);
WQ_DECLARE_HANDLE(HFONT);
// The handle kind is declared with a trailing underscore, while HGDIOBJ below is plain void*, so a
// brush, bitmap or font handle converts to HGDIOBJ implicitly without a cast.
WQ_DECLARE_HANDLE(HGDIOBJ_);
WQ_DECLARE_HANDLE(HACCEL);
WQ_DECLARE_HANDLE(HKEY);
WQ_DECLARE_HANDLE(HDROP);
WQ_DECLARE_HANDLE(HMONITOR);
WQ_DECLARE_HANDLE(HIMC);
#undef WQ_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
// The value -1 is widened to pointer width, so this is the all-ones pointer and not null; a null
// check alone does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define INFINITE 0xFFFFFFFFu

#define S_OK (static_cast<HRESULT>(0))
#define S_FALSE (static_cast<HRESULT>(1))
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002u))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#define E_POINTER (static_cast<HRESULT>(0x80004003u))
// Only the sign bit is tested: the error codes above have their top bit set, so as the 32-bit
// signed HRESULT they are negative, while S_OK (0) and S_FALSE (1) both count as success.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// MAKELONG(0x1234, 0x5678) yields 0x56781234, from which LOWORD gives 0x1234 and HIWORD 0x5678;
// bits above 32 in a 64-bit LPARAM are dropped by the masks.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
// Each argument is truncated to 16 bits before shifting, and the result is signed, so a high word
// of 0x8000 or more gives a negative LONG.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))

// On a little-endian machine LowPart and HighPart alias the low and high 32 bits of QuadPart, so
// for example QuadPart -1 reads as LowPart 0xFFFFFFFF and HighPart -1.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

// The 64-bit value is split into two halves and is rebuilt as (dwHighDateTime << 32) |
// dwLowDateTime.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
  LONG cx;
  LONG cy;
};

// Width is right - left and height is bottom - top; the device code reads a client rectangle's
// right and bottom as its size because such a rectangle starts at 0, 0.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
