// The ACM stream functions over the stream table.
#include <cstddef>

#include "kernel32/allocation_guard.h"
#include "msacm32/acm_stream_table.h"

namespace {

using wqplat::AcmStream;
using wqplat::FindAcmStream;

// Implements the ACM stream calls. acmStreamOpen builds a converter through CreateAcmConverter and
// registers it in the stream table, and every later call looks its handle up there first. A header
// must be prepared before acmStreamConvert accepts it and before acmStreamUnprepareHeader clears
// it. Asynchronous streams are refused, so each conversion runs within its call.
constexpr DWORD kOpenFlags = ACM_STREAMOPENF_QUERY | ACM_STREAMOPENF_ASYNC | ACM_STREAMOPENF_NONREALTIME;
constexpr DWORD kConvertFlags = ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END;
// Every field up to the driver's reserved words: a 32-bit caller's 84-byte
// header and this build's larger one both cover them.
constexpr DWORD kHeaderUsedBytes = offsetof(ACMSTREAMHEADER, dwReservedDriver);

// The header's cbStruct must reach at least to dwReservedDriver, since every field used here lies
// before it.
bool IsHeaderUsable(LPACMSTREAMHEADER header) { return header != nullptr && header->cbStruct >= kHeaderUsedBytes; }

bool IsPrepared(const ACMSTREAMHEADER& header) { return (header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) != 0; }

}  // namespace

MMRESULT acmStreamOpen(LPHACMSTREAM stream, HACMDRIVER, LPWAVEFORMATEX source, LPWAVEFORMATEX destination,
                       LPWAVEFILTER filter, DWORD_PTR, DWORD_PTR, DWORD flags) {
  if ((flags & ~kOpenFlags) != 0) return MMSYSERR_INVALFLAG;
  const bool query = (flags & ACM_STREAMOPENF_QUERY) != 0;
  // A query only checks that a converter can be built, so it may pass a null handle pointer.
  if (source == nullptr || destination == nullptr || (stream == nullptr && !query)) {
    return MMSYSERR_INVALPARAM;
  }
  // The handle is cleared before any later failure, so a failed open leaves it null.
  if (stream != nullptr) *stream = nullptr;
  if (filter != nullptr || (flags & ACM_STREAMOPENF_ASYNC)) return MMSYSERR_NOTSUPPORTED;
  return wqplat::OrWhenOutOfMemory(MMSYSERR_NOMEM, [&] {
    std::unique_ptr<wqplat::AcmConverter> converter = wqplat::CreateAcmConverter(*source, *destination);
    if (!converter) return ACMERR_NOTPOSSIBLE;
    // The table takes ownership of the converter; in query mode the converter is destroyed when
    // the lambda returns.
    if (!query) *stream = wqplat::AddAcmStream(std::move(converter));
    return MMSYSERR_NOERROR;
  });
}

MMRESULT acmStreamClose(HACMSTREAM stream, DWORD flags) {
  if (flags != 0) return MMSYSERR_INVALFLAG;
  return wqplat::RemoveAcmStream(stream) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT acmStreamSize(HACMSTREAM stream, DWORD input, LPDWORD output, DWORD flags) {
  AcmStream* open = FindAcmStream(stream);
  if (open == nullptr) return MMSYSERR_INVALHANDLE;
  if (output == nullptr) return MMSYSERR_INVALPARAM;
  // Exactly one size flag must be given. SOURCE turns source bytes into the destination bytes they
  // need, and DESTINATION does the reverse.
  switch (flags) {
    case ACM_STREAMSIZEF_SOURCE: *output = open->converter->DestinationBytesFor(input); return MMSYSERR_NOERROR;
    case ACM_STREAMSIZEF_DESTINATION: *output = open->converter->SourceBytesFor(input); return MMSYSERR_NOERROR;
    default: return MMSYSERR_INVALFLAG;
  }
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
  if (FindAcmStream(stream) == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsHeaderUsable(header)) return MMSYSERR_INVALPARAM;
  if (flags != 0) return MMSYSERR_INVALFLAG;
  // Preparing overwrites the whole status word, so a DONE bit left by an earlier conversion is
  // cleared.
  header->fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
  if (FindAcmStream(stream) == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsHeaderUsable(header)) return MMSYSERR_INVALPARAM;
  if (flags != 0) return MMSYSERR_INVALFLAG;
  if (!IsPrepared(*header)) return ACMERR_UNPREPARED;
  header->fdwStatus = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags) {
  AcmStream* open = FindAcmStream(stream);
  if (open == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsHeaderUsable(header)) return MMSYSERR_INVALPARAM;
  if ((flags & ~kConvertFlags) != 0) return MMSYSERR_INVALFLAG;
  if (!IsPrepared(*header)) return ACMERR_UNPREPARED;
  // A null buffer is accepted only with zero length.
  if ((header->pbSrc == nullptr && header->cbSrcLength != 0) ||
      (header->pbDst == nullptr && header->cbDstLength != 0)) {
    return MMSYSERR_INVALPARAM;
  }
  // START resets the converter before this buffer, dropping any state carried over from earlier
  // calls.
  if (flags & ACM_STREAMCONVERTF_START) open->converter->Restart();
  const wqplat::ConvertedSpan done =
      open->converter->Convert({header->pbSrc, header->cbSrcLength}, {header->pbDst, header->cbDstLength});
  header->cbSrcLengthUsed = done.source_used;
  header->cbDstLengthUsed = done.destination_used;
  // DONE is added to the status, so PREPARED stays set and the header can be converted again
  // without preparing it anew.
  header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return MMSYSERR_NOERROR;
}
