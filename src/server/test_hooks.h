// Settings that only test builds take from the environment, so that process
// tests can reach states a real run reaches slowly:
//   VANTOREL_TEST_TODAY=YYYY-MM-DD   the user registry's local date (key renewal)
//   VANTOREL_TEST_MAX_UPLOAD=<bytes> the upload size limit
//   VANTOREL_TEST_CONVERT_PAUSE_MS=<ms> a pause in every conversion, once the file is read
// The executable calls this only when built with the tests.
#pragma once

namespace vantorel {

// Applies the variables that are set; a malformed one is reported on
// standard error and ignored.
void ApplyTestEnvironment();

}  // namespace vantorel
