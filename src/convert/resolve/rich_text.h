// Rich texts: a free text or a comment that the modelling tool stored as an
// RTF document, turned into the plain text the client shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// What is shown in place of a rich text that cannot be read.
inline constexpr std::string_view kUnreadableRichText = "sorry,not support RTF format";

// Whether the text is an RTF document (it opens with "{\rtf").
bool IsRichText(std::string_view text);

// The plain text of an RTF document, in UTF-8: its text runs, with control
// words dropped, font, colour, style and information tables and "\*"
// groups skipped, "\'xx" decoded in the code page the document or the
// current font declares, "\uN" decoded (its fallback skipped as "\ucN"
// says), "\par" and "\line" as line breaks, "\tab" as a tab, and the line
// breaks at the end left out. Nothing when the document cannot be read:
// unbalanced groups, a truncated or invalid escape, an unknown code page,
// bytes the code page does not define, text after the last group.
// Linear in the length of the document, with no recursion.
std::optional<std::string> RichTextToPlain(std::string_view rtf);

// The text as shown: a rich text as its plain text (kUnreadableRichText
// when it cannot be read), any other text as it is.
std::string ShownRichText(std::string_view text);

}  // namespace vantorel
