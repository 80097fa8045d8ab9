// Where an entry point of the layer allocates (its containers, its objects),
// an allocation that fails ends there as the interface's own failure: the
// program above knows Windows' and COM's failure codes, and an exception
// crossing into it would end the process.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "platform/kernel32_base.h"

namespace wqplat {

// What body returns, or what on_failure returns when an allocation inside
// body failed.
template <class Body, class OnFailure>
std::invoke_result_t<Body> CatchOutOfMemory(Body&& body, OnFailure&& on_failure) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return std::forward<OnFailure>(on_failure)();
  }
}

// For COM methods, whose result says why (E_OUTOFMEMORY,
// D3DERR_OUTOFVIDEOMEMORY, DSERR_OUTOFMEMORY): body's result, or failure.
template <class Body>
std::invoke_result_t<Body> OrWhenOutOfMemory(std::invoke_result_t<Body> failure, Body&& body) noexcept {
  return CatchOutOfMemory(std::forward<Body>(body), [failure] { return failure; });
}

// For Win32 functions, which answer with a failure value (a null handle,
// FALSE, 0) and say why through GetLastError.
template <class Body>
std::invoke_result_t<Body> Win32OrWhenOutOfMemory(std::invoke_result_t<Body> failure, Body&& body) noexcept {
  return CatchOutOfMemory(std::forward<Body>(body), [failure] {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failure;
  });
}

}  // namespace wqplat
