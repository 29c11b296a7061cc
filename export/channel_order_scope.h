#pragma once

#include "export/capture_image.h"

namespace brisel {

// Puts the image in the order a writer needs and gives the caller's order
// back when the writer is done, whichever way it leaves.
class ChannelOrderScope {
 public:
  ChannelOrderScope(CaptureImage& image, CaptureImage::ChannelOrder order)
      : image_(image), previous_(image.Order()), swapped_(image.SwitchOrder(order)) {}
  ~ChannelOrderScope() {
    if (swapped_) image_.SwitchOrder(previous_);
  }
  ChannelOrderScope(const ChannelOrderScope&) = delete;
  ChannelOrderScope& operator=(const ChannelOrderScope&) = delete;

 private:
  CaptureImage& image_;
  CaptureImage::ChannelOrder previous_;
  bool swapped_;
};

}  // namespace brisel
