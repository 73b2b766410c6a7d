/*
 * Applies editing commands to the icon and its settings and announces what each one touched. New
 * state is stored first and Tell comes after it, so a client that reads the document back during
 * the call sees the finished change. Clients are called one after another before the command
 * returns. Old and new values are not compared, so setting a value already in place is announced
 * too.
 */
#include "editor/icon_document.h"

#include <algorithm>

namespace px {

// Matches by address: a client that was not added is ignored, one added twice is dropped entirely.
void IconDocument::RemoveClient(const DocumentClient& client) { std::erase(clients_, &client); }

void IconDocument::Tell(DocumentPart part, CellRect cells) {
  const DocumentChange change{part, cells};
  // Walks the list itself, so a client must not add or remove clients while being told.
  for (DocumentClient* client : clients_) client->DocumentChanged(*this, change);
}

void IconDocument::SetCell(int column, int row, uint8_t colour) {
  icon_.set_cell(column, row, colour);
  Tell(DocumentPart::kCells, CellRect::Cell(column, row));
}

void IconDocument::Fill() {
  icon_.Fill(drawing_colour_);
  Tell(DocumentPart::kCells, {1, 1, icon_.width(), icon_.height()});
}

void IconDocument::New() {
  icon_.Clear();
  Tell(DocumentPart::kIcon);
}

void IconDocument::Resize(SizeChange width, SizeChange height) {
  icon_.Resize(width, height, size_ratio_);
  Tell(DocumentPart::kIcon);
}

void IconDocument::ShiftUp() {
  icon_.ShiftUp();
  Tell(DocumentPart::kCells);
}

void IconDocument::ShiftDown() {
  icon_.ShiftDown();
  Tell(DocumentPart::kCells);
}

void IconDocument::ShiftLeft() {
  icon_.ShiftLeft();
  Tell(DocumentPart::kCells);
}

void IconDocument::ShiftRight() {
  icon_.ShiftRight();
  Tell(DocumentPart::kCells);
}

void IconDocument::Restore(const Icon& icon, int size_ratio) {
  icon_ = icon;
  size_ratio_ = static_cast<int16_t>(size_ratio);
  // Both fields are set by now, so a client told of the icon already reads the ratio restored with
  // it.
  Tell(DocumentPart::kIcon);
  Tell(DocumentPart::kSizeRatio);
}

void IconDocument::Open(const IconRecord& record) {
  description_ = record.description;
  icon_ = record.icon;
  Tell(DocumentPart::kIcon);
}

void IconDocument::Reset() {
  name_.clear();
  size_ratio_ = 1;
  icon_ = Icon();
  Tell(DocumentPart::kReset);
}

void IconDocument::SetSizeRatio(int ratio) {
  size_ratio_ = static_cast<int16_t>(ratio);
  Tell(DocumentPart::kSizeRatio);
}

void IconDocument::SetDrawingColour(int colour) {
  drawing_colour_ = static_cast<uint8_t>(colour);
  Tell(DocumentPart::kDrawingColour);
}

void IconDocument::SetName(const std::string& name) {
  name_ = name;
  Tell(DocumentPart::kName);
}

void IconDocument::SetDescription(const std::string& text) {
  description_.set(text);
  Tell(DocumentPart::kDescription);
}

}  // namespace px
