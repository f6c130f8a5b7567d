#pragma once
// Audio may use the store but no drawing.
#include "engine/platform/user_store.h"
#include "engine/render/sprite.h"
#include "model/game_config.h"
