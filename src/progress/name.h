#pragma once
// The store keys live with the model, where every folder may include them.
#include "model/name.h"
