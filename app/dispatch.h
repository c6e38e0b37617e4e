// The dispatch chain: every entry whose test holds runs, in order, each
// test reading the CommandId as the entries before it left it.
#ifndef ZORBIC_APP_DISPATCH_H_
#define ZORBIC_APP_DISPATCH_H_

#include "workspace/workspace.h"

namespace zorbic {

void RunDispatchChain(Workspace& workspace);

}  // namespace zorbic

#endif  // ZORBIC_APP_DISPATCH_H_
