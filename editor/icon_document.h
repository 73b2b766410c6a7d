#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iconfile/icon.h"
#include "iconfile/icon_files.h"

// The icon being edited and what the editor keeps with it: its description,
// the remembered file name, the size ratio and the drawing colour. Every
// command changes the icon through this document; each change tells the
// document's clients (the grid and preview, the edit session) what it
// touched, so that the views redraw just that and undo, the title and the
// recovery copy hear of it.
namespace px {

// Cells (column, row) from (left, top) to (right, bottom), counted from 1.
struct CellRect {
  int left = 1;
  int top = 1;
  int right = kGridCells;
  int bottom = kGridCells;

  static CellRect Cell(int column, int row) { return {column, row, column, row}; }
  // All 50 x 50 cells, whatever the size in use.
  static CellRect All() { return {}; }
  bool operator==(const CellRect&) const = default;
};

enum class DocumentPart {
  kCells,  // the cells of the rectangle changed; the size stayed
  kIcon,   // the icon anew: its size or all its cells (New, a SIZE step, Load, undo)
  kReset,  // the empty icon of a new screen, ratio 1, no name; the screen is drawn anew
  kSizeRatio,
  kDrawingColour,
  kName,
  kDescription,
};

struct DocumentChange {
  DocumentPart part = DocumentPart::kCells;
  CellRect cells;
  bool operator==(const DocumentChange&) const = default;
};

class IconDocument;

// Told of every change, in the order the clients were added.
class DocumentClient {
 public:
  DocumentClient() = default;
  DocumentClient(const DocumentClient&) = default;
  DocumentClient(DocumentClient&&) = default;
  DocumentClient& operator=(const DocumentClient&) = default;
  DocumentClient& operator=(DocumentClient&&) = default;
  virtual ~DocumentClient() = default;

  virtual void DocumentChanged(const IconDocument& document, const DocumentChange& change) = 0;
};

class IconDocument {
 public:
  // Clients outlive the document or are removed first.
  void AddClient(DocumentClient& client) { clients_.push_back(&client); }
  void RemoveClient(const DocumentClient& client);

  const Icon& icon() const { return icon_; }
  // The icon and its description as its ICS file holds them.
  IconRecord record() const { return {icon_, description_}; }
  const std::string& name() const { return name_; }
  int size_ratio() const { return size_ratio_; }
  uint8_t drawing_colour() const { return drawing_colour_; }

  // Paints a cell within the size.
  void SetCell(int column, int row, uint8_t colour);
  // Every cell within the size to the drawing colour.
  void Fill();
  // All 2500 cells to 0; the size stays.
  void New();
  // Each dimension by the size ratio, kept within 2..50.
  void Resize(SizeChange width, SizeChange height);
  // Icon::ShiftUp and the others: all 50 x 50 cells turn.
  void ShiftUp();
  void ShiftDown();
  void ShiftLeft();
  void ShiftRight();
  // The icon and ratio an undo step gives back.
  void Restore(const Icon& icon, int size_ratio);
  // The cells, size and description of a file.
  void Open(const IconRecord& record);
  // The empty 30 x 25 icon, ratio 1, no name; the description and the
  // drawing colour stay.
  void Reset();

  void SetSizeRatio(int ratio);
  void SetDrawingColour(int colour);
  void SetName(const std::string& name);
  void SetDescription(const std::string& text);

 private:
  void Tell(DocumentPart part, CellRect cells = CellRect::All());

  Icon icon_;
  // As the last file read or Save left it; bytes past the text are kept.
  IcsDescription description_;
  std::string name_;
  int16_t size_ratio_ = 1;
  uint8_t drawing_colour_ = 1;
  std::vector<DocumentClient*> clients_;
};

}  // namespace px
