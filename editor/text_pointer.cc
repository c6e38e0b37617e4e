#include "editor/text_pointer.h"

#include <Qsci/qsciscintillabase.h>

namespace zorbic {

const char* TextPointer(const QsciScintillaBase& control, intptr_t start, intptr_t length) {
  // Scintilla's own type of it: the instance, the message and its two
  // parameters, all pointer-sized.
  using DirectFunction =
      intptr_t (*)(void* instance, unsigned int message, uintptr_t w, intptr_t l);
  const auto direct = reinterpret_cast<DirectFunction>(
      control.SendScintillaPtrResult(QsciScintillaBase::SCI_GETDIRECTFUNCTION));
  void* const instance = control.SendScintillaPtrResult(QsciScintillaBase::SCI_GETDIRECTPOINTER);
  return reinterpret_cast<const char*>(direct(instance, QsciScintillaBase::SCI_GETRANGEPOINTER,
                                              static_cast<uintptr_t>(start), length));
}

}  // namespace zorbic
