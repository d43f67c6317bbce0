#pragma once
// The columns of Qt's file system model, as its file dialogs show them.

namespace platform {

enum FileColumn { kNameColumn = 0, kSizeColumn = 1, kKindColumn = 2, kModifiedColumn = 3 };

}  // namespace platform
