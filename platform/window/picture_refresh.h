#pragma once

#include <cstdint>

#include "platform/pc/pointer_device.h"
#include "platform/pc/screen.h"
#include "platform/window/presenter.h"

// When a host remakes and presents its picture. Every poll (or show) notes
// the screen and the pointer; a change makes a picture due, and a due picture
// is presented once the last one is a frame old. A program that draws all the
// time so gets at most one picture a frame, and its last change still comes.
namespace px {

class PictureRefresh {
 public:
  explicit PictureRefresh(uint64_t frame_ms) : frame_ms_(frame_ms) {}

  // Notes the screen and the pointer as they are to be drawn; returns whether
  // either changed since the note before.
  bool Note(const Screen& screen, const PointerDevice& pointer, bool pointer_inside);
  const PointerView& pointer() const { return seen_.pointer(); }

  // The window needs the picture again, changed or not (exposed, resized).
  void NeedPresent() { present_due_ = true; }
  bool present_due() const { return present_due_; }
  // Whether a picture waits to be presented.
  bool waiting() const { return picture_due_ || present_due_; }
  // Whether one waits and may be presented at now_ms.
  bool Ready(uint64_t now_ms) const { return waiting() && now_ms - last_ms_ >= frame_ms_; }
  // How long from now_ms a poll may sleep: until a waiting picture may be
  // presented, else longest.
  uint64_t WaitMs(uint64_t now_ms, uint64_t longest) const;

  // Brings the presenter up to date when the screen or pointer changed since
  // it was; returns whether its picture changed.
  bool UpdatePicture(Screen& screen, Presenter& presenter);
  // The picture was presented at now_ms.
  void Presented(uint64_t now_ms) {
    last_ms_ = now_ms;
    present_due_ = false;
  }
  // A present at now_ms found nothing to draw on; the window still waits.
  void Tried(uint64_t now_ms) { last_ms_ = now_ms; }

 private:
  uint64_t frame_ms_;
  ShownState seen_;
  bool picture_due_ = true;  // the screen or pointer changed since the picture was made
  bool present_due_ = true;  // the window needs the picture again
  uint64_t last_ms_ = 0;     // when the last picture was presented
};

}  // namespace px
