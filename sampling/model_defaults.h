#pragma once

#include "sampling/model_parameters.h"

namespace sampling {

// The parameters the window opens with and returns to on "По умолчанию", and the batch tool's
// defaults: a batch without options gives the samples of the window's defaults.
inline constexpr ModelParameters kDefaultParameters{2.0L, 0.5L, 20.0L, 0.05L};

// The window's picture in pixels; the batch tool draws the same picture.
inline constexpr int kPictureWidth = 503;
inline constexpr int kPictureHeight = 487;

}  // namespace sampling
