/*
 * Runs one input through production code and returns an empty string when the outcome is
 * acceptable, or a description of the fault. Model bytes go through load, resolve and encode, and
 * the encoder's paragraphs are then judged by the frame reader; stored bytes go through the JSON
 * loaders. A loader refusing its input is a normal outcome, while an unexpected exception is
 * turned into a fault text. The checks share no state.
 */
#include "fuzz_checks.h"

#include <exception>
#include <memory>
#include <optional>

#include "convert/model/dm_object.h"
#include "convert/encode/encode.h"
#include "convert/frame_reader.h"
#include "convert/model/utf8.h"
#include "convert/pipeline.h"
#include "convert/resolve/rich_text.h"
#include "convert/read/xml_reader.h"
#include "store/model_json.h"
#include "store/stored_file.h"
#include "store/user_records.h"

namespace vantorel::fuzz {

std::string CheckConversion(std::string_view bytes) {
  if (IsRichText(bytes)) return CheckRichText(bytes);
  try {
    LoadedModel loaded;
    // An error text from loading or resolving is a clean refusal, so it ends the check without a
    // fault.
    if (std::string err = ReadModelBytes(bytes, loaded, Log::Null()); !err.empty()) return {};
    if (!loaded.root || !loaded.index) return {};
    ConvertOutput out;
    out.index = std::move(loaded.index);
    out.root = loaded.root;
    if (std::string err = ResolveModel(out); !err.empty()) return {};
    EncodeModel(out);
    if (std::string fault = CheckModelFrames(out.paragraphs); !fault.empty()) return "encoded frames: " + fault;
    return {};
  } catch (const WrongKind&) {
    return {};  // aborts this upload's conversion with a message
  } catch (const ModelTooLarge&) {
    // Counts as a refusal, like WrongKind; handlers are tried in order, so both must stay ahead of
    // the std::exception one, which reports a fault.
    return {};
  } catch (const std::exception& e) {
    return std::string("conversion threw: ") + e.what();
  }
}

std::string CheckRichText(std::string_view bytes) {
  std::optional<std::string> plain = RichTextToPlain(bytes);
  const std::string shown = ShownRichText(bytes);
  // Text that is not rich must come back byte for byte; the checks below apply to rich text only.
  if (!IsRichText(bytes)) return shown == bytes ? "" : "a text that is not rich is shown changed";
  if (!plain) return shown == kUnreadableRichText ? "" : "an unreadable text is shown as " + shown;
  if (!IsValidUtf8(*plain)) return "plain text is not valid UTF-8";
  if (!plain->empty() && plain->back() == '\n') return "plain text ends in a line break";
  if (shown != *plain) return "the text shown is not the plain text";
  return {};
}

namespace {

// Reads `text` with every loader; what one accepts is written and read again.
std::string checkLoaders(std::string_view text) {
  // Only acceptance of the rewritten JSON is checked, not that the values are equal to those first
  // read.
  std::vector<std::shared_ptr<DMModel>> models;
  if (ModelListFromJson(text, models).empty()) {
    if (auto err = ModelListFromJson(ModelListToJson(models), models); !err.empty()) return "model list: " + err;
  }
  std::vector<DMModelHistory> history;
  if (HistoryFromJson(text, history).empty()) {
    if (auto err = HistoryFromJson(HistoryToJson(history), history); !err.empty()) return "history: " + err;
  }
  std::shared_ptr<const DMModelData> data;
  if (ModelDataFromJson(text, data).empty()) {
    if (auto err = ModelDataFromJson(ModelDataToJson(data.get()), data); !err.empty()) return "model data: " + err;
  }
  std::vector<User> users;
  if (UsersFromJson(text, users).empty()) {
    if (auto err = UsersFromJson(UsersToJson(users), users); !err.empty()) return "users: " + err;
  }
  SystemInfo system;
  bool present = false;
  // A successful read can still leave present false; there is then no record to write back.
  if (SystemInfoFromJson(text, system, present).empty() && present) {
    if (auto err = SystemInfoFromJson(DumpJson(ToJson(system)), system, present); !err.empty())
      return "system record: " + err;
  }
  return {};
}

}  // namespace

std::string CheckStoredFile(std::string_view bytes) {
  try {
    if (unCompressData(compressData(bytes)) != bytes) return "compressed bytes do not inflate to themselves";
    std::string text = unCompressData(bytes);
    if (auto fault = checkLoaders(text); !fault.empty()) return fault;
    // When inflating changed the bytes, the raw form is tried too; otherwise it would repeat the
    // same run.
    if (text != bytes) return checkLoaders(bytes);
    return {};
  } catch (const std::exception& e) {
    return std::string("stored file threw: ") + e.what();
  }
}

std::vector<std::string> SplitParagraphs(std::string_view bytes) {
  std::vector<std::string> out;
  // Empty input gives no paragraphs, yet "a", NUL gives "a" and "", since a trailing NUL opens one
  // more, empty paragraph.
  if (bytes.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t end = bytes.find('\0', start);
    out.emplace_back(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

std::string JoinParagraphs(const std::vector<std::string>& paragraphs) {
  std::string out;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    // The NUL goes between paragraphs, never after the last, where SplitParagraphs would read an
    // extra empty one. A list holding one empty paragraph joins to nothing and splits back to an
    // empty list.
    if (i) out += '\0';
    out += paragraphs[i];
  }
  return out;
}

std::string CheckFrames(std::string_view bytes) {
  try {
    FrameSummary summary;
    // The returned fault is dropped because arbitrary paragraphs may well be unsound; here only an
    // exception counts.
    CheckModelFrames(SplitParagraphs(bytes), &summary);
    return {};
  } catch (const std::exception& e) {
    return std::string("frame reader threw: ") + e.what();
  }
}

}  // namespace vantorel::fuzz
