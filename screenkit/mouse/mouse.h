#pragma once

#include "platform/pc/machine.h"

// The eight mouse operations, each an INT 33h request to the resident driver
// (the machine's pointer device).
namespace px {

class Mouse {
 public:
  explicit Mouse(Machine& machine) : machine_(machine) {}

  // INT 21h AH=35h for vector 33h: a driver is resident.
  bool MouseInstalled() const;
  // AX=0: the number of buttons, or 0 with no driver.
  int ResetMouse();
  // AX=1 and AX=2: the visibility level.
  void ShowMouse();
  void HideMouse();
  // AX=3: position and button mask (bit 0 left, bit 1 right, bit 2 middle).
  void GetMouse(int& x, int& y, int& buttons);
  // AX=4, AX=7, AX=8.
  void SetMousePos(int x, int y);
  void SetMouseXRange(int min, int max);
  void SetMouseYRange(int min, int max);

 private:
  Machine& machine_;
};

}  // namespace px
