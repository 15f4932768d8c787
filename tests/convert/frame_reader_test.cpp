// The test reader must reject what a browser would misread.
#include "convert/frame_reader.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(FrameReader, AcceptsSoundAndRejectsBrokenFrames) {
  // Reads as count 0001, block header 000001B0 (length 27, kind 0), record header 00016 (length
  // 22), head 0003, then the fields Money and MNY. The record is 4 + 5 + 5 + 5 + 3 = 22, and its 5
  // header digits make 27, so a block length of 1A cuts the record and 1C overruns the paragraph.
  const std::string domain = "0001000001B0000160003000A0Money00061MNY";
  struct Case {
    const char* what;
    std::vector<std::string> data;
    const char* fault;  // empty: sound
  } cases[] = {
      {"worked example", {domain}, ""},
      {"empty header-only block", {"00010000000A"}, ""},
      {"count disagrees", {"0002" + domain.substr(4)}, "count 2 but 1"},
      {"block one character short",
       {"0001000001A0000160003000A0Money00061MNY"},
       "runs past its block"},
      {"block one character long",
       {"0001000001C0000160003000A0Money00061MNY"},
       "runs past its paragraph"},
      {"field longer than its record",
       {"0001000001B0000160003000A0Money00081MNY"},
       "runs past its record"},
      {"lower-case hexadecimal", {"0001000001b0000160003000A0Money00061MNY"}, "bad block header"},
      {"paragraph closed below the limit", {"0002" + domain.substr(4), ""}, "below the limit"},
      {"not UTF-8", {"0001000000A0\xFF"}, "not valid UTF-8"},
      {"reference without its 1 or 2", {"0001000000AE0000530001"}, "neither 1 nor 2"},
      {"trace link with fields", {"0001000001260000D000100020003X"}, "text after its head"},
      {"no paragraph", {}, "no paragraph"},
  };
  for (const auto& c : cases) {
    std::string err = CheckModelFrames(c.data);
    // The empty fragment needs an exact comparison, because find with an empty string matches any
    // text and would let an unexpected error pass.
    if (*c.fault == 0)
      EXPECT_EQ(err, "") << c.what;
    else
      EXPECT_NE(err.find(c.fault), std::string::npos) << c.what << ": " << err;
  }
}

}  // namespace
}  // namespace vantorel
