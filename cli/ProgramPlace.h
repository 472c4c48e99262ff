// Where the marlune program finds the plug-in and the demo's material: beside it in the build
// tree, or in the tree it was installed into (bin/ beside lib/lxvst/ and share/marlune/).
#pragma once

#include "cli/Command.h"

// From this program's own file (/proc/self/exe).
CommandContext findProgramPlace();
