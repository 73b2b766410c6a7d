#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screenkit/graph/graph.h"
#include "screenkit/mouse/mouse.h"

namespace px {

// What every pick list draws and reads the mouse through. The program makes
// one at start-up; mouse_installed is read once from MouseInstalled then.
struct PickListLayer {
  Graph& graph;
  Mouse& mouse;
  bool mouse_installed = false;
};

// One line of a pick list; (x, y) is where its text goes, set by Show.
struct PickItem {
  std::string text;
  uint8_t text_colour = 0;
  uint8_t box_colour = 0;
  int16_t x = 0;
  int16_t y = 0;
};

// A titled box of text lines that pops up, lets the user pick one line with
// the left button and goes away again, leaving the screen as it was. Dragging
// the title bar moves it. Items are numbered from 1. With Lmax the longest
// item text and Lt the title's length:
//   width  = 8 x max(Lmax, Lt) + 2 x margin;  height = 9 x count + 13
//   box       (x, y) to (x + width, y + height), body colour
//   title bar (x + 1, y + 1) to (x + width - 1, y + 10), title at (x + margin, y + 2)
//   frame     (x + 1, y + 10) to (x + width - 1, y + height - 1), title colour
//   item i    text at (x + margin, y + 12 + 9 (i - 1)), band (x + 2 .. x + width - 2) x 8 rows
class PickList {
 public:
  static constexpr int kMaxItems = 255;
  static constexpr size_t kMaxText = 255;

  // Title (cut to 255 characters), corner, colours and margin; no items, size
  // 0, hidden.
  void Init(PickListLayer& layer, std::string_view title, int x, int y, int title_colour,
            int body_colour, int margin);
  // Appends an item; ignored once the list holds 255.
  void AddItem(std::string_view text, int text_colour, int box_colour);

  // Computes the size, saves the screen under the box and draws it; nothing
  // when empty or already shown.
  void Show();
  // Puts the saved screen back; nothing when hidden.
  void Hide();
  // Shows the list, follows the pointer with a highlight and returns the item
  // picked with the left button, or 0 for a press outside the items and the
  // title bar. A press on the title bar drags the list. The list is hidden
  // again at the end. An empty list returns 0 and draws nothing.
  int Run();
  // Moves the shown list with a dashed XOR outline while `button` is held,
  // then shows it where the pointer was released.
  void Drag(int button);

  // Item i in its own colours, or with the two swapped; nothing for 0.
  void DrawItem(int i);
  void HighlightItem(int i);

  // The item row under (px, py), 0 when none: the first i with
  // x + 2 <= px <= x + width - 2 and y + 12 + 9 (i - 1) <= py <= y + 12 + 9 i.
  int ItemAt(int px, int py) const;
  bool InTitleBar(int px, int py) const;
  // Takes effect at the next Show.
  void SetPosition(int x, int y);
  // Releases the items and hides the list if shown. Init again before reuse.
  void Free();

  int count() const { return count_; }
  // Item 1 to count.
  const PickItem& item(int number) const { return items_[static_cast<size_t>(number - 1)]; }
  const std::string& title() const { return title_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int title_colour() const { return title_colour_; }
  int body_colour() const { return body_colour_; }
  int margin() const { return margin_; }
  bool hidden() const { return hidden_; }
  uint32_t saved_image_size() const { return static_cast<uint32_t>(saved_image_.size()); }

 private:
  void DrawBand(int i, int band_colour, int text_colour);

  PickListLayer* layer_ = nullptr;
  std::vector<PickItem> items_;
  uint8_t count_ = 0;
  std::string title_;
  int16_t x_ = 0, y_ = 0;
  int16_t width_ = 0, height_ = 0;
  uint16_t title_colour_ = 0;
  uint16_t body_colour_ = 0;
  uint16_t margin_ = 0;
  bool hidden_ = true;
  std::vector<uint8_t> saved_image_;
};

}  // namespace px
