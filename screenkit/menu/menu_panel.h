#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screenkit/menu/menu_item.h"
#include "screenkit/menu/menu_layer.h"

namespace px {

// A row or a column of items laid out from an anchor (x, y). A framed panel
// paints its rectangle in the background colour with a border, and indents its
// items by the spacing (and 5 pixels from the top). Items are numbered from 1.
class MenuPanel {
 public:
  static constexpr int kMaxItems = 100;

  // Stores the anchor and flags; the rectangle collapses onto the anchor; no
  // items; hidden.
  void Init(MenuLayer& layer, int x, int y, int spacing, bool framed, bool vertical);
  void SetBackColor(int colour);
  void SetBorderColor(int colour);
  // Adds an item after the last one and grows the rectangle to hold it. An
  // empty text is ignored, and so is every item beyond the 100th.
  void AddItem(std::string_view text, int text_colour, int box_colour, bool rounded, bool shadow);

  // Saves the screen under the rectangle, paints it when framed, shows the
  // items; nothing when empty or already shown.
  void Show();
  // Hides the items, then puts the rectangle's screen back; nothing when
  // empty or hidden.
  void Hide();
  // The number of the first item whose hit area holds (px, py), or 0. With the
  // mouse installed the item is drawn pressed while button 1 stays down over
  // it, and the answer is 0 when the pointer leaves it with the button held.
  int HitTest(int px, int py);
  // The number of the first of the items with the longest label; 0 when empty.
  int WidestItem() const;
  // Releases the items (and any saved screen without putting it back).
  void Free();

  int count() const { return static_cast<int>(items_.size()); }
  // Item 1 to count.
  const MenuItem& item(int number) const { return items_[static_cast<size_t>(number - 1)]; }
  bool framed() const { return framed_; }
  bool vertical() const { return vertical_; }
  bool hidden() const { return hidden_; }
  int spacing() const { return spacing_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  int left() const { return left_; }
  int right() const { return right_; }
  int background_colour() const { return background_colour_; }
  int border_colour() const { return border_colour_; }
  uint32_t saved_image_size() const { return static_cast<uint32_t>(saved_image_.size()); }

 private:
  MenuLayer* layer_ = nullptr;
  std::vector<MenuItem> items_;
  bool framed_ = false;
  bool vertical_ = false;
  bool hidden_ = true;
  uint16_t spacing_ = 0;
  int16_t x_ = 0, y_ = 0;
  int16_t top_ = 0, bottom_ = 0, left_ = 0, right_ = 0;
  uint8_t background_colour_ = 0;
  uint8_t border_colour_ = 0;
  std::vector<uint8_t> saved_image_;
};

}  // namespace px
