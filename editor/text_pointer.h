// Where a stretch of the control's text lies in memory, to be read in
// place. Asked through Scintilla's direct function: QScintilla's
// SendScintilla answers in a long, which holds 32 bits on 64-bit Windows,
// too few for an address there.
#ifndef ZORBIC_EDITOR_TEXT_POINTER_H_
#define ZORBIC_EDITOR_TEXT_POINTER_H_

#include <cstdint>

class QsciScintillaBase;

namespace zorbic {

// The `length` bytes from position `start` on, made contiguous; valid
// until the text changes. nullptr when the range is not in the text.
const char* TextPointer(const QsciScintillaBase& control, intptr_t start, intptr_t length);

}  // namespace zorbic

#endif  // ZORBIC_EDITOR_TEXT_POINTER_H_
