// Which path the software renderer's tests run: the one this processor
// takes, or (WQ_TEST_WITHOUT_AVX2=1, which CTest sets on the suite's second
// run) the path of processors without AVX2.
#pragma once

namespace blit_test {

// Whether this run asked for the path of processors without AVX2.
bool RunsWithoutAvx2();

}  // namespace blit_test
