// Arbitrary bytes as an uploaded model file, through the whole conversion.
#include "fuzz_checks.h"
#include "fuzz_target.h"

VANTOREL_FUZZ_TARGET(vantorel::fuzz::CheckConversion)
