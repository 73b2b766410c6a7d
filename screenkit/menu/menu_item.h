#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screenkit/menu/menu_layer.h"

namespace px {

// One labelled box of a menu. With W = 8 x the label's length:
//   face      (x, y) to (x + W + 3, y + 11), label at (x + 2, y + 2)
//   shadow    (x + 3, y + 2) to (x + W + 6, y + 13), filled in the text colour
//   footprint the face, or face and shadow: what Show saves and Hide restores
//   hit area  x - 2 <= px <= x + W + 2, y - 2 <= py <= y + 10
class MenuItem {
 public:
  static constexpr size_t kMaxText = 255;

  // Stores the label (cut to 255 characters), the corner and the flags; the
  // item is hidden. Colours are 0 until SetColors.
  void Init(MenuLayer& layer, std::string_view text, int x, int y, bool rounded, bool shadow);
  void SetColors(int background_colour, int box_colour, int text_colour);
  void SetPosition(int x, int y);

  // Whether (px, py) lies in the hit area.
  bool Contains(int px, int py) const;

  // Saves the footprint and draws; nothing when already shown.
  void Show();
  // Puts the saved footprint back and releases it; nothing when hidden.
  void Hide();
  // Draws the item at its place (and counts it as shown).
  void Draw();
  // Hides the item and draws its face on the shadow's place, 3 right and 2 down.
  void DrawPressed();
  // The pressed look, drawn over the whole screen whatever the viewport; the
  // screen under the item is kept as the press image.
  void Press();
  // Puts the press image back, shows the item again and then the pointer.
  void Release();

  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  int x() const { return x_; }
  int y() const { return y_; }
  bool rounded() const { return rounded_; }
  bool shadow() const { return shadow_; }
  bool hidden() const { return hidden_; }
  int background_colour() const { return background_colour_; }
  int box_colour() const { return box_colour_; }
  int text_colour() const { return text_colour_; }
  // Bytes held for the screen under the item while shown or pressed.
  size_t saved_image_size() const { return saved_image_.size(); }
  size_t press_image_size() const { return press_image_.size(); }

 private:
  int W() const { return 8 * length(); }
  // Step 2 of drawing: face, frame and label with the face's corner at (fx, fy).
  void DrawFace(int fx, int fy);
  // Saves (x1, y1) to (x2, y2) into block, sized by ImageSize.
  void Save(std::vector<uint8_t>& block, int x1, int y1, int x2, int y2);

  MenuLayer* layer_ = nullptr;
  std::string text_;
  bool rounded_ = false;
  bool shadow_ = false;
  bool hidden_ = true;
  int16_t x_ = 0;
  int16_t y_ = 0;
  uint8_t background_colour_ = 0;
  uint8_t box_colour_ = 0;
  uint8_t text_colour_ = 0;
  std::vector<uint8_t> press_image_;
  std::vector<uint8_t> saved_image_;
};

}  // namespace px
