#pragma once
// The model reaching up into the engine and into audio.
#include "audio/audio_manager.h"
#include "base/random.h"
#include "engine/core/node.h"
#include "model/board.h"
