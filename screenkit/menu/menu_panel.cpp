/*
 * Lays items out in a row or column, shows and hides them as one block, and finds the item under a
 * press. AddItem places each item from the one before it and recomputes the rectangle that Show
 * saves and Hide restores, so items belong in the panel before it is shown. HitTest works only on
 * a shown panel and, with a mouse, does not return until the press has ended or left the item.
 */
#include "screenkit/menu/menu_panel.h"

namespace px {

void MenuPanel::Init(MenuLayer& layer, int x, int y, int spacing, bool framed, bool vertical) {
  layer_ = &layer;
  x_ = static_cast<int16_t>(x);
  y_ = static_cast<int16_t>(y);
  spacing_ = static_cast<uint16_t>(spacing);
  framed_ = framed;
  vertical_ = vertical;
  left_ = right_ = x_;
  top_ = bottom_ = y_;
  items_.clear();
  hidden_ = true;
  saved_image_.clear();
}

void MenuPanel::SetBackColor(int colour) { background_colour_ = static_cast<uint8_t>(colour); }

void MenuPanel::SetBorderColor(int colour) { border_colour_ = static_cast<uint8_t>(colour); }

void MenuPanel::AddItem(std::string_view text, int text_colour, int box_colour, bool rounded,
                        bool shadow) {
  if (text.empty() || count() >= kMaxItems) return;
  const int spacing = spacing_;
  int ix;
  int iy;
  if (items_.empty()) {
    ix = framed_ ? x_ + spacing : x_;
    iy = framed_ ? y_ + 5 : y_;
  } else {
    // Used only to work out the new corner: emplace_back may move the items and leave this
    // reference dangling.
    const MenuItem& p = items_.back();
    if (vertical_) {
      ix = framed_ ? x_ + spacing : x_;
      iy = p.y() + 9 + spacing;
    } else {
      // A row steps by label width plus spacing: after "Quit" at x = 1 with spacing 17, the next
      // item starts at 1 + 32 + 17 = 50.
      ix = p.x() + 8 * p.length() + spacing;
      iy = framed_ ? y_ + 5 : y_;
    }
  }
  MenuItem& n = items_.emplace_back();
  n.Init(*layer_, text, ix, iy, rounded, shadow);
  n.SetColors(background_colour_, box_colour, text_colour);

  // A row ends at its last item, a column at its widest one.
  const MenuItem& r = vertical_ ? item(WidestItem()) : n;
  bottom_ = static_cast<int16_t>(n.y() + (n.shadow() ? 17 : 16));
  int right = r.x() + 8 * r.length() + spacing + 2;
  if (n.shadow()) {
    right += 2;
  } else if (vertical_) {
    right += 1;
  }
  right_ = static_cast<int16_t>(right);
}

void MenuPanel::Show() {
  if (items_.empty() || !hidden_) return;
  Graph& g = layer_->graph;
  hidden_ = false;
  g.SetFillStyle(SolidFill, background_colour_);
  // The items set no line style themselves, so their frames rely on this one as well as the
  // panel's border does.
  g.SetLineStyle(SolidLn, 0, 1);
  saved_image_.assign(g.ImageSize(left_, top_, right_, bottom_), 0);
  // ImageSize answers 0 for a block of 64 KB or more: nothing is kept then.
  if (!saved_image_.empty()) g.GetImage(left_, top_, right_, bottom_, saved_image_.data());
  if (framed_) {
    g.Bar(left_, top_, right_, bottom_);
    g.SetColor(border_colour_);
    g.Rectangle(left_, top_, right_, bottom_);
  }
  // Comes last so that each item saves the painted panel, not the screen from before it.
  for (MenuItem& it : items_) it.Show();
}

void MenuPanel::Hide() {
  if (items_.empty() || hidden_) return;
  hidden_ = true;
  // Items go first, the reverse of Show; putting the panel's copy back earlier would let the
  // items' copies paint over the restored screen.
  for (MenuItem& it : items_) it.Hide();
  if (!saved_image_.empty()) layer_->graph.PutImage(left_, top_, saved_image_.data(), CopyPut);
  saved_image_.clear();
  saved_image_.shrink_to_fit();
}

int MenuPanel::HitTest(int px, int py) {
  if (hidden_) return 0;
  int hit = 0;
  for (int i = 1; i <= count() && hit == 0; ++i) {
    if (item(i).Contains(px, py)) hit = i;
  }
  if (hit == 0 || !layer_->mouse_installed) return hit;

  Mouse& mouse = layer_->mouse;
  MenuItem& it = items_[static_cast<size_t>(hit - 1)];
  // The pointer is off the screen during each redraw, so that its picture does not end up in the
  // saved images, and visible while the loop waits.
  mouse.HideMouse();
  it.Press();
  mouse.ShowMouse();
  int mx = px;
  int my = py;
  int buttons = 0;
  do {
    // Only a value of exactly 1 keeps the loop going, so adding a second button ends the press and
    // still counts as a hit.
    mouse.GetMouse(mx, my, buttons);
  } while (buttons == 1 && it.Contains(mx, my));
  mouse.HideMouse();
  it.Release();
  mouse.ShowMouse();
  // Still held: the pointer slid off the item, which cancels the press.
  return buttons == 1 ? 0 : hit;
}

int MenuPanel::WidestItem() const {
  int widest = 0;
  for (int i = 1; i <= count(); ++i) {
    // The strict comparison keeps the earlier item when lengths are equal.
    if (widest == 0 || item(i).length() > item(widest).length()) widest = i;
  }
  return widest;
}

void MenuPanel::Free() {
  items_.clear();
  items_.shrink_to_fit();
  saved_image_.clear();
  saved_image_.shrink_to_fit();
  hidden_ = true;
}

}  // namespace px
