#pragma once
// Two folders of one rank, and an include written with spaces.
  #  include "progress/lives_text.h"
#include "local_header.h"
#include <engine/system_style.h>
