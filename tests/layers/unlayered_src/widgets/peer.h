#pragma once
// Two folders of one rank, and an include written with spaces.
#include <engine/system_style.h>

#include "local_header.h"
#include "progress/lives_text.h"
