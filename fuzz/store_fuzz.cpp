// Arbitrary bytes as a stored file, through every registry loader.
#include "fuzz_checks.h"
#include "fuzz_target.h"

VANTOREL_FUZZ_TARGET(vantorel::fuzz::CheckStoredFile)
