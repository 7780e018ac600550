// The GIF player of animated area backgrounds: CGifImage behind the BackgroundGif interface.
// It is the background's player unless another is set with SetBackgroundGifFactory.
#pragma once

#include "playback/decor/BackgroundAnimation.h"

#include <memory>

namespace vx {

std::unique_ptr<BackgroundGif> MakeGifImageBackground();

} // namespace vx
