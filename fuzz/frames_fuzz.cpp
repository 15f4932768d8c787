// Arbitrary paragraphs (NUL-separated) through the tests' framing reader.
#include "fuzz_checks.h"
#include "fuzz_target.h"

VANTOREL_FUZZ_TARGET(vantorel::fuzz::CheckFrames)
