/*
 * Draws a labelled box and keeps a copy of the screen beneath it, so the box can be taken away
 * without redrawing what it covered. Show copies the footprint before Draw paints over it, and
 * Hide puts that copy back; hidden_ tells which of the two has work to do. Press swaps the normal
 * look for a shifted face and holds the bare screen in a second buffer, until Release restores it
 * and calls Show for a fresh copy.
 */
#include "screenkit/menu/menu_item.h"

namespace px {

void MenuItem::Init(MenuLayer& layer, std::string_view text, int x, int y, bool rounded,
                    bool shadow) {
  layer_ = &layer;
  text_ = std::string(text.substr(0, kMaxText));
  x_ = static_cast<int16_t>(x);
  y_ = static_cast<int16_t>(y);
  rounded_ = rounded;
  shadow_ = shadow;
  hidden_ = true;
  press_image_.clear();
  saved_image_.clear();
}

void MenuItem::SetColors(int background_colour, int box_colour, int text_colour) {
  background_colour_ = static_cast<uint8_t>(background_colour);
  box_colour_ = static_cast<uint8_t>(box_colour);
  text_colour_ = static_cast<uint8_t>(text_colour);
}

void MenuItem::SetPosition(int x, int y) {
  x_ = static_cast<int16_t>(x);
  y_ = static_cast<int16_t>(y);
}

bool MenuItem::Contains(int px, int py) const {
  return x_ - 2 <= px && px <= x_ + W() + 2 && y_ - 2 <= py && py <= y_ + 10;
}

void MenuItem::Save(std::vector<uint8_t>& block, int x1, int y1, int x2, int y2) {
  Graph& g = layer_->graph;
  block.assign(g.ImageSize(x1, y1, x2, y2), 0);
  // ImageSize answers 0 for a block of 64 KB or more: nothing is kept then.
  if (!block.empty()) g.GetImage(x1, y1, x2, y2, block.data());
}

void MenuItem::Show() {
  if (!hidden_) return;
  // The copy must reach as far as Draw paints: the shadow's right edge is (x + W + 3) + 3 and its
  // last row is y + 13.
  if (shadow_) {
    Save(saved_image_, x_, y_, x_ + W() + 6, y_ + 13);
  } else {
    Save(saved_image_, x_, y_, x_ + W() + 3, y_ + 11);
  }
  Draw();
}

void MenuItem::Hide() {
  if (hidden_) return;
  if (!saved_image_.empty()) layer_->graph.PutImage(x_, y_, saved_image_.data(), CopyPut);
  saved_image_.clear();
  saved_image_.shrink_to_fit();
  hidden_ = true;
}

void MenuItem::DrawFace(int fx, int fy) {
  Graph& g = layer_->graph;
  g.SetFillStyle(SolidFill, box_colour_);
  g.Bar(fx, fy, fx + W() + 3, fy + 11);
  g.SetColor(g.GetMaxColor());
  g.Rectangle(fx, fy, fx + W() + 3, fy + 11);
  g.SetColor(text_colour_);
  g.OutTextXY(fx + 2, fy + 2, text_);
}

// When called without Show there is no saved copy, so a later Hide clears the mark of being shown
// but leaves the picture on the screen.
void MenuItem::Draw() {
  Graph& g = layer_->graph;
  hidden_ = false;
  const int right = x_ + W() + 3;
  if (shadow_) {
    g.SetFillStyle(SolidFill, text_colour_);
    g.Bar(x_ + 3, y_ + 2, right + 3, y_ + 13);
    g.SetColor(box_colour_);
    g.Rectangle(x_ + 3, y_ + 2, right + 3, y_ + 13);
  }
  DrawFace(x_, y_);
  if (rounded_) {
    g.PutPixel(x_, y_, background_colour_);
    g.PutPixel(x_, y_ + 11, background_colour_);
    g.PutPixel(right, y_, background_colour_);
    // With a shadow this corner lies on the shadow, so it takes the shadow's fill.
    g.PutPixel(right, y_ + 11, shadow_ ? text_colour_ : background_colour_);
    if (shadow_) {
      g.PutPixel(x_ + 3, y_ + 13, background_colour_);
      g.PutPixel(right + 3, y_ + 2, background_colour_);
      g.PutPixel(right + 3, y_ + 13, background_colour_);
    }
  }
}

// Hiding first clears the shadow as well as the face, so the moved face stands on bare screen and
// all four rounded corners take the background colour. The item still counts as hidden afterwards.
void MenuItem::DrawPressed() {
  Hide();
  Graph& g = layer_->graph;
  const int fx = x_ + 3;
  const int fy = y_ + 2;
  DrawFace(fx, fy);
  if (rounded_) {
    g.PutPixel(fx, fy, background_colour_);
    g.PutPixel(fx, fy + 11, background_colour_);
    g.PutPixel(fx + W() + 3, fy, background_colour_);
    g.PutPixel(fx + W() + 3, fy + 11, background_colour_);
  }
}

void MenuItem::Press() {
  Graph& g = layer_->graph;
  ViewPortType saved;
  g.GetViewSettings(saved);
  g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), false);
  // The normal picture has to go before the save, or the press image would hold the item instead
  // of the screen under it.
  Hide();
  // Face and shadow's place alike: the pressed face lands on the shadow's place.
  Save(press_image_, x_, y_, x_ + W() + 6, y_ + 13);
  DrawPressed();
  g.SetViewPort(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
}

void MenuItem::Release() {
  // The bare screen must be back before Show runs, because Show copies whatever it finds there as
  // the screen to restore later.
  if (!press_image_.empty()) layer_->graph.PutImage(x_, y_, press_image_.data(), CopyPut);
  press_image_.clear();
  press_image_.shrink_to_fit();
  Show();
  if (layer_->mouse_installed) layer_->mouse.ShowMouse();
}

}  // namespace px
