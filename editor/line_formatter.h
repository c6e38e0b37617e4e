// The keyword case formatter on one line's bytes: command words outside
// strings and comments become upper case, the text after REM lower case,
// everything else keeps its case. The result always has the line's length.
#ifndef ZORBIC_EDITOR_LINE_FORMATTER_H_
#define ZORBIC_EDITOR_LINE_FORMATTER_H_

#include <string>
#include <string_view>
#include <vector>

namespace zorbic {

enum class SpanKind { kCommandWord, kString, kComment, kNumber };

// A stretch of a line as the formatter reads it: `length` bytes from
// `start` (from 0). A command word carries its table slot.
struct LineSpan {
  SpanKind kind;
  int start;
  int length;
  int slot;
};

// The formatter's walk over a line: the command words it upper-cases, the
// strings it leaves alone, the comment it lower-cases, and the numbers. The
// colouring of the text control reads the same spans, so the two agree.
void ScanLine(std::string_view line, std::vector<LineSpan>& spans);

// Formats one line.
std::string FormatLineText(std::string_view line);
// The same into `out`, which has room for the line's bytes.
void FormatLineInto(std::string_view line, char* out);

// The highest table slot whose word matches `line` at `position` (case of
// letters ignored), or -1. Does not apply the character-before rule.
int MatchWordAt(std::string_view line, size_t position);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_LINE_FORMATTER_H_
