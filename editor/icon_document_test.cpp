/*
 * Drives the document without a screen and checks both its state and the changes its clients hear.
 * One test runs a table of commands, each on a new document with two recording clients; the others
 * follow the ratio, colour, name and description through several calls in a row. Expected sizes
 * start from the empty icon of 30 x 25.
 */
#include "editor/icon_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace px {
namespace {

// Keeps every change it is told of, with the icon as it stood then.
struct RecordingClient : DocumentClient {
  void DocumentChanged(const IconDocument& document, const DocumentChange& change) override {
    changes.push_back(change);
    icons.push_back(document.icon());
  }
  std::vector<DocumentChange> changes;
  std::vector<Icon> icons;
};

// Each command tells what it touched, once, after the change is made.
TEST(IconDocument, EachChangeTellsWhatItTouched) {
  struct Case {
    const char* what;
    std::function<void(IconDocument&)> change;
    std::vector<DocumentChange> told;
  };
  // Changes without a rectangle of their own carry the full 50 x 50 one, and comparing changes
  // compares the rectangle too, so the expected entries have to include it.
  const CellRect all = CellRect::All();
  const Case cases[] = {
      {"a cell",
       [](IconDocument& d) { d.SetCell(4, 7, 9); },
       {{DocumentPart::kCells, CellRect::Cell(4, 7)}}},
      {"Fill: the cells of the size",
       [](IconDocument& d) { d.Fill(); },
       {{DocumentPart::kCells, {1, 1, 30, 25}}}},
      {"a shift: every cell",
       [](IconDocument& d) { d.ShiftLeft(); },
       {{DocumentPart::kCells, all}}},
      {"New", [](IconDocument& d) { d.New(); }, {{DocumentPart::kIcon, all}}},
      {"a SIZE step",
       [](IconDocument& d) { d.Resize(SizeChange::kGrow, SizeChange::kKeep); },
       {{DocumentPart::kIcon, all}}},
      {"an undo: the icon, then the ratio",
       [](IconDocument& d) { d.Restore(Icon(), 4); },
       {{DocumentPart::kIcon, all}, {DocumentPart::kSizeRatio, all}}},
      {"the ratio", [](IconDocument& d) { d.SetSizeRatio(3); }, {{DocumentPart::kSizeRatio, all}}},
      {"the colour",
       [](IconDocument& d) { d.SetDrawingColour(5); },
       {{DocumentPart::kDrawingColour, all}}},
      {"the name", [](IconDocument& d) { d.SetName("disk"); }, {{DocumentPart::kName, all}}},
  };
  // A new document for each case keeps one command's effects out of the next; the second client
  // shows that a change reaches more than the first in the list.
  for (const Case& c : cases) {
    IconDocument document;
    RecordingClient first;
    RecordingClient second;
    document.AddClient(first);
    document.AddClient(second);
    c.change(document);
    EXPECT_EQ(first.changes, c.told) << c.what;
    EXPECT_EQ(second.changes, c.told) << c.what;
    // back() below needs an entry, so an empty list ends the test here.
    ASSERT_FALSE(first.icons.empty()) << c.what;
    EXPECT_EQ(first.icons.back(), document.icon()) << c.what << ": told before the change";
  }
}

TEST(IconDocument, ResizeStepsByItsRatioAndFillUsesItsColour) {
  IconDocument document;
  document.SetSizeRatio(7);
  // Width 30 + 7 = 37 and height 25 - 7 = 18, both inside 2..50, so neither is cut off by the
  // limits.
  document.Resize(SizeChange::kGrow, SizeChange::kShrink);
  EXPECT_EQ(document.icon().width(), 37);
  EXPECT_EQ(document.icon().height(), 18);
  document.SetDrawingColour(6);
  document.Fill();
  EXPECT_EQ(document.icon().cell(37, 18), 6);
  // Column 38 is the first past the width: Fill must leave it at 0.
  EXPECT_EQ(document.icon().cell(38, 18), 0);
}

// A file's header gives the size and the description; a reset keeps the
// description and the colour and forgets the rest.
TEST(IconDocument, OpenAndReset) {
  IconDocument document;
  RecordingClient client;
  document.AddClient(client);
  IconRecord record;
  record.icon.set_size(12, 9);
  record.icon.set_cell(12, 9, 3);
  record.description.set("Disk");
  document.Open(record);
  document.SetName("disk");
  document.SetSizeRatio(5);
  document.SetDrawingColour(4);
  const IconRecord stands = document.record();
  EXPECT_EQ(stands.icon.width(), 12);
  EXPECT_EQ(stands.icon.height(), 9);
  EXPECT_EQ(stands.description.text(), "Disk");
  EXPECT_EQ(document.icon().cell(12, 9), 3);

  document.Reset();
  EXPECT_EQ(client.changes.back().part, DocumentPart::kReset);
  EXPECT_EQ(document.icon(), Icon());
  EXPECT_EQ(document.size_ratio(), 1);
  EXPECT_TRUE(document.name().empty());
  EXPECT_EQ(document.drawing_colour(), 4);
  EXPECT_EQ(document.record().description.text(), "Disk");

  // Painting a cell would append a kCells entry; the last entry still being kReset shows that
  // nothing arrived.
  document.RemoveClient(client);
  document.SetCell(1, 1, 2);
  EXPECT_EQ(client.changes.back().part, DocumentPart::kReset) << "a removed client is not told";
}

}  // namespace
}  // namespace px
