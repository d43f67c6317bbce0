#pragma once
// The system's resources: dialog 102, dialog 131, menu 129 and icon 128.

#include "platform/resources.h"

const platform::DialogTemplate& MainDialogTemplate();
const platform::DialogTemplate& AboutDialogTemplate();
const platform::MenuTemplate& MainMenuTemplate();
const platform::IconResource& ProgramIcon();
