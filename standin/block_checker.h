// The stand-in compiler's check of a source: the block structure a user most
// often breaks (IF/ENDIF, FOR/NEXT, DO/LOOP, WHILE/ENDWHILE, REPEAT/UNTIL,
// FUNCTION/ENDFUNCTION, REMSTART/REMEND), outside strings and comments.
#ifndef ZORBIC_STANDIN_BLOCK_CHECKER_H_
#define ZORBIC_STANDIN_BLOCK_CHECKER_H_

#include <string>
#include <string_view>

namespace zorbic {

// Checks the source bytes (lines end at CR LF, CR or LF). Returns "" when
// every block is closed in order, else a one-line message about the first
// fault whose last word is the number of the line at fault, counted from 1,
// such as "FOR without NEXT at line 3".
std::string CheckSource(std::string_view bytes);

}  // namespace zorbic

#endif  // ZORBIC_STANDIN_BLOCK_CHECKER_H_
