#include "screenkit/picklist/picklist.h"

#include <algorithm>

namespace px {

void PickList::Init(PickListLayer& layer, std::string_view title, int x, int y, int title_colour,
                    int body_colour, int margin) {
  layer_ = &layer;
  title_ = std::string(title.substr(0, kMaxText));
  x_ = static_cast<int16_t>(x);
  y_ = static_cast<int16_t>(y);
  title_colour_ = static_cast<uint16_t>(title_colour);
  body_colour_ = static_cast<uint16_t>(body_colour);
  margin_ = static_cast<uint16_t>(margin);
  items_.clear();
  count_ = 0;
  width_ = height_ = 0;
  saved_image_.clear();
  hidden_ = true;
}

void PickList::AddItem(std::string_view text, int text_colour, int box_colour) {
  if (count_ >= kMaxItems) return;
  PickItem& it = items_.emplace_back();
  it.text = std::string(text.substr(0, kMaxText));
  it.text_colour = static_cast<uint8_t>(text_colour);
  it.box_colour = static_cast<uint8_t>(box_colour);
  ++count_;
}

void PickList::Show() {
  if (count_ == 0 || !hidden_) return;
  Graph& g = layer_->graph;
  hidden_ = false;
  if (layer_->mouse_installed) layer_->mouse.HideMouse();

  size_t longest = title_.size();
  for (const PickItem& it : items_) longest = std::max(longest, it.text.size());
  width_ = static_cast<int16_t>(8 * static_cast<int>(longest) + 2 * margin_);
  height_ = static_cast<int16_t>(9 * count_ + 13);

  const int x2 = x_ + width_;
  const int y2 = y_ + height_;
  saved_image_.assign(g.ImageSize(x_, y_, x2, y2), 0);
  // ImageSize answers 0 for a block of 64 KB or more: nothing is kept then.
  if (!saved_image_.empty()) g.GetImage(x_, y_, x2, y2, saved_image_.data());

  g.SetFillStyle(SolidFill, body_colour_);
  g.SetLineStyle(SolidLn, 0, 1);
  g.SetWriteMode(CopyPut);
  g.Bar(x_, y_, x2, y2);
  g.SetFillStyle(SolidFill, title_colour_);
  g.Bar(x_ + 1, y_ + 1, x2 - 1, y_ + 10);
  g.SetColor(title_colour_);
  g.Rectangle(x_ + 1, y_ + 10, x2 - 1, y2 - 1);
  g.SetColor(body_colour_);
  g.OutTextXY(x_ + margin_, y_ + 2, title_);

  for (int i = 1; i <= count_; ++i) {
    PickItem& it = items_[static_cast<size_t>(i - 1)];
    it.x = static_cast<int16_t>(x_ + margin_);
    it.y = static_cast<int16_t>(y_ + 12 + 9 * (i - 1));
    DrawItem(i);
  }
  if (layer_->mouse_installed) layer_->mouse.ShowMouse();
}

void PickList::Hide() {
  if (hidden_) return;
  hidden_ = true;
  if (!saved_image_.empty()) layer_->graph.PutImage(x_, y_, saved_image_.data(), CopyPut);
  saved_image_.clear();
  saved_image_.shrink_to_fit();
}

void PickList::DrawBand(int i, int band_colour, int text_colour) {
  if (count_ == 0 || i < 1 || i > count_) return;
  Graph& g = layer_->graph;
  const PickItem& it = item(i);
  if (layer_->mouse_installed) layer_->mouse.HideMouse();
  g.SetFillStyle(SolidFill, band_colour);
  g.Bar(x_ + 2, it.y, x_ + width_ - 2, it.y + 7);
  g.SetColor(text_colour);
  g.OutTextXY(it.x, it.y, it.text);
  if (layer_->mouse_installed) layer_->mouse.ShowMouse();
}

void PickList::DrawItem(int i) {
  if (i < 1 || i > count_) return;
  DrawBand(i, item(i).box_colour, item(i).text_colour);
}

void PickList::HighlightItem(int i) {
  if (i < 1 || i > count_) return;
  DrawBand(i, item(i).text_colour, item(i).box_colour);
}

int PickList::ItemAt(int px, int py) const {
  if (px < x_ + 2 || px > x_ + width_ - 2) return 0;
  for (int i = 1; i <= count_; ++i) {
    // The line between rows i and i + 1 belongs to both; the first one wins.
    if (y_ + 12 + 9 * (i - 1) <= py && py <= y_ + 12 + 9 * i) return i;
  }
  return 0;
}

bool PickList::InTitleBar(int px, int py) const {
  return x_ <= px && px <= x_ + width_ && y_ <= py && py <= y_ + 10;
}

void PickList::SetPosition(int x, int y) {
  x_ = static_cast<int16_t>(x);
  y_ = static_cast<int16_t>(y);
}

int PickList::Run() {
  if (count_ == 0) return 0;
  Mouse& mouse = layer_->mouse;
  ViewPortType view;
  layer_->graph.GetViewSettings(view);
  int mx = 0;
  int my = 0;
  int buttons = 0;
  // Every position read is made viewport-relative once, here.
  const auto read = [&] {
    mouse.GetMouse(mx, my, buttons);
    mx -= view.x1;
    my -= view.y1;
  };

  do {
    read();
  } while (buttons != 0);
  Show();

  // Each pass acts on the last state read, so the press that ends the wait
  // for the pointer to leave an item is the press that picks: a click whose
  // release the next poll already sees is not lost.
  int result = 0;
  bool picked = false;
  read();
  while (!picked) {
    if (buttons == 0 || buttons == 2) {
      // The right button alone counts as none: the highlight follows the pointer.
      const int h = ItemAt(mx, my);
      HighlightItem(h);
      do {
        read();
      } while (ItemAt(mx, my) == h && (buttons == 0 || buttons == 2));
      DrawItem(h);
    } else if (buttons == 1 && !InTitleBar(mx, my)) {
      result = ItemAt(mx, my);
      picked = true;
    } else {
      if (buttons == 1) Drag(1);
      read();
    }
  }
  mouse.HideMouse();
  Hide();
  mouse.ShowMouse();
  return result;
}

void PickList::Drag(int button) {
  Graph& g = layer_->graph;
  Mouse& mouse = layer_->mouse;
  mouse.HideMouse();
  ViewPortType view;
  g.GetViewSettings(view);
  mouse.SetMousePos(x_ - view.x1, y_ - view.y1);

  int cx = 0;
  int cy = 0;
  int buttons = 0;
  const auto read = [&] {
    mouse.GetMouse(cx, cy, buttons);
    cx -= view.x1;
    cy -= view.y1;
  };
  read();
  int px = cx;
  int py = cy;

  g.SetColor(g.GetMaxColor());
  g.SetWriteMode(XORPut);
  g.SetLineStyle(DashedLn, 0, 1);
  // Each outline is drawn a second time before the loop goes on, which
  // erases it under XOR: none is left when the button comes up.
  while (buttons == button) {
    g.Rectangle(cx, cy, cx + width_, cy + height_);
    do {
      read();
    } while (cx == px && cy == py && buttons == button);
    g.Rectangle(px, py, px + width_, py + height_);
    px = cx;
    py = cy;
  }

  mouse.SetMousePos(cx, cy);
  Hide();
  SetPosition(cx, cy);
  Show();
  mouse.ShowMouse();
}

void PickList::Free() {
  if (count_ == 0) return;
  items_.clear();
  items_.shrink_to_fit();
  count_ = 0;
  Hide();
}

}  // namespace px
