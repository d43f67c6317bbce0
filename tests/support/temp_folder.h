#pragma once
// A fresh folder for one test, removed with everything in it at the end.

#include "rig/work_folder.h"

using TempFolder = WorkFolder;
