// The source file format: 8-bit text, CR LF between lines when written.
// Reading ends a line at CR, LF, CR LF, NUL (dropped) or the end of the
// file; a CR that is the file's last byte ends the last line.
#ifndef ZORBIC_EDITOR_SOURCE_CODEC_H_
#define ZORBIC_EDITOR_SOURCE_CODEC_H_

#include <string>
#include <string_view>
#include <vector>

namespace zorbic {

// Characters the editor's text holds at most (a line break is one): a
// larger text is refused when a file is opened, and typing stops there.
inline constexpr int kTextCapacity = 524288;

// The lines of a file as the editor reads them (at least one, "" for an
// empty file). The editor adds its final empty line after them.
std::vector<std::string> SplitSourceLines(std::string_view bytes);
// The text control's text for the file: SplitSourceLines's lines, each
// followed by CR, in one pass within the buffer given, without a string per
// line.
std::string ControlTextOf(std::string bytes);
// The file bytes for the lines of the text control: CR LF after every line
// but the last.
std::string JoinSourceLines(const std::vector<std::string>& lines);
// What a load followed by a save produces: the file's lines, each followed
// by CR LF.
std::string NormalizeSource(std::string_view bytes);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_SOURCE_CODEC_H_
