/*
 * Reads icons from ICS files, ICN files and icon libraries and hands them on as pictures with
 * their mode. ReadIcons opens the file and reads its start through Input, then picks a reader: a
 * valid library signature decides first, the extension only after that. The readers pass results
 * to the on_icon and on_fault callbacks instead of returning them, so one library can give many of
 * both. ICN files and library members share DecodeIcn, which relies on BlockMode to find the
 * graphics mode from the size of the image block.
 */
#include "pxpng/icon_source.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "iconfile/icon_files.h"
#include "iconfile/library_header.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_file.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

// Only text is folded to upper case, so end must be given in upper case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return AsciiUpperCase(text.substr(text.size() - end.size())) == end;
}

// The name after the last '/'.
std::string_view BareName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// X of X.ICS or X.ICN: the bare name without its extension.
std::string BaseName(std::string_view path) {
  // The directory is cut off first, so a dot in it does not count: "v1.2/SUN" gives "SUN". Only
  // the last extension goes, "a.b.ICS" giving "a.b", and a name whose only dot comes first, like
  // ".ICS", stays whole.
  const std::string_view bare = BareName(path);
  const size_t dot = bare.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? bare : bare.substr(0, dot));
}

// A member's stored name becomes a file name in the output directory only
// when it cannot name any other place.
bool UsableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::ranges::none_of(name, [](char c) {
    // As a signed char, a byte from 128 up would be negative and pass for a control character; as
    // unsigned it is accepted.
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || byte < 32 || byte == 127;
  });
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The header and image block of one ICN, as read; fills the icon's pixels and
// mode, or says why it cannot.
std::string DecodeIcn(const IcnHeader& header, std::span<const uint8_t> block,
                      std::optional<Adapter> adapter, IconPicture* icon) {
  if (block.size() < kImageHeaderBytes) return "its image block is shorter than its own header";
  // The block stores each side less one, low byte first: bytes 31 and 0 mean 32 pixels.
  const int width = (block[0] | (block[1] << 8)) + 1;
  const int height = (block[2] | (block[3] << 8)) + 1;
  // The block does not say which mode it was made in, so the mode is found from its size and
  // sides.
  const ModeInfo* mode = BlockMode(block.size(), width, height, adapter);
  if (mode == nullptr) {
    return "its image block of " + std::to_string(block.size()) + " bytes for " +
           std::to_string(width) + " x " + std::to_string(height) + " pixels has the layout of " +
           (adapter ? "no mode of the " + std::string(AdapterName(*adapter)) + " adapter"
                    : std::string("no adapter"));
  }
  std::optional<ImagePixels> pixels = DecodeImageBlock(mode->layout, block);
  if (!pixels) return "its image block is cut short";
  icon->image = std::move(*pixels);
  icon->mode = mode;
  icon->description = header.description.text();
  return {};
}

// A file read front to back in pieces of 64 KB: one read brings a whole ICS
// or ICN file, and a library's members come from memory, not a read each.
class Input {
 public:
  // size: what the file holds; nothing past it is read.
  Input(DosFile& file, uint64_t size) : file_(file), size_(size) {}

  // At least count bytes in view, or all that are left.
  DosResult Fill(size_t count) {
    // Bytes already in view are enough, so nothing is read or moved. Otherwise the erase below
    // drops what Take has handed out, which ends the life of spans from earlier Take and View
    // calls.
    if (buffer_.size() - at_ >= count) return DosResult::Done();
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ = 0;
    while (buffer_.size() < count && offset_ < size_) {
      const size_t had = buffer_.size();
      // As much as is asked for, at least a piece, never past the end: a
      // read that asks for no more than the file holds is one system call.
      const auto left = static_cast<size_t>(size_ - offset_);
      // With 42 bytes wanted and 200000 left this asks for 65536; with 1000 left it asks for 1000.
      const size_t asked = std::min(std::max(count - had, kPiece), left);
      buffer_.resize(had + asked);
      size_t got = 0;
      DosResult read = file_.Read(std::span(buffer_).subspan(had), &got);
      // Cuts the buffer back to what arrived before the error is looked at, so it holds no bytes
      // that were not read.
      buffer_.resize(had + got);
      offset_ += got;
      if (!read.ok()) return read;
      // Without this, a read that brings nothing would leave offset_ below size_ and the loop
      // would go on for ever.
      if (got < asked) size_ = offset_;  // the file was cut since its size was taken
    }
    // Reaching the end of the file early is no error here: callers see it in the size of View, and
    // Take turns it into kDosShortRead.
    return DosResult::Done();
  }
  std::span<const uint8_t> View() const { return std::span(buffer_).subspan(at_); }
  // The next count bytes, or kDosShortRead when the file ends first.
  DosResult Take(size_t count, std::span<const uint8_t>* bytes) {
    // The span points into the buffer, so it must be used or copied before the next Fill or Take.
    if (DosResult filled = Fill(count); !filled.ok()) return filled;
    if (buffer_.size() - at_ < count) return DosResult::Fail(kDosShortRead, "read", file_.name());
    *bytes = std::span(buffer_).subspan(at_, count);
    at_ += count;
    return DosResult::Done();
  }

 private:
  static constexpr size_t kPiece = size_t{1} << 16;
  DosFile& file_;
  uint64_t size_;
  uint64_t offset_ = 0;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;
};

// Bytes after the first kIcsFileSize are ignored, unless the file is so long that too_large is
// set.
void ReadIcs(const std::string& file, std::span<const uint8_t> bytes, bool too_large,
             const IconSink& on_icon, const FaultSink& on_fault) {
  if (too_large || bytes.size() < kIcsFileSize) {
    return on_fault(file, "an ICS file holds " + std::to_string(kIcsFileSize) +
                              " bytes, this one " +
                              (too_large ? std::string("far more") : std::to_string(bytes.size())));
  }
  std::string fault;
  const std::optional<IconRecord> record = DecodeIcs(bytes.first<kIcsFileSize>(), &fault);
  if (!record) return on_fault(file, fault);
  const Icon& grid = record->icon;
  IconPicture icon;
  icon.name = BaseName(file);
  icon.description = record->description.text();
  icon.mode = &IcsMode();
  icon.image.width = grid.width();
  icon.image.height = grid.height();
  const size_t width = static_cast<size_t>(grid.width());
  std::vector<uint8_t>& pixels = icon.image.pixels;
  pixels.resize(width * grid.height());
  // The file holds the cells column by column, the picture row by row.
  const CellArray& cells = grid.cells();
  uint8_t* to = pixels.data();
  for (int r = 1; r <= grid.height(); ++r) {
    for (int c = 1; c <= grid.width(); ++c) *to++ = cells[CellIndex(c, r)];
  }
  // The pixels index a palette of 16 colours, so a larger value must stop the icon before on_icon
  // gets it.
  const auto past = std::ranges::find_if(pixels, [](uint8_t colour) { return colour >= 16; });
  if (past != pixels.end()) {
    // Turns the place in the row-by-row pixels back into a cell counted from 1: at width 3, index
    // 7 is cell (2, 3).
    const auto at = static_cast<size_t>(past - pixels.begin());
    return on_fault(file, "cell (" + std::to_string(at % width + 1) + ", " +
                              std::to_string(at / width + 1) + ") holds colour " +
                              std::to_string(*past) + ", past the 16 colours");
  }
  on_icon(std::move(icon));
}

void ReadIcn(const std::string& file, std::span<const uint8_t> bytes, bool too_large,
             std::optional<Adapter> adapter, const IconSink& on_icon, const FaultSink& on_fault) {
  if (too_large) return on_fault(file, "too large for an ICN file");
  if (bytes.size() < kIcnHeaderSize) return on_fault(file, "shorter than an ICN header");
  const IcnHeader header =
      IcnHeader::Parse(std::span<const uint8_t, kIcnHeaderSize>(bytes.data(), kIcnHeaderSize));
  // The size check above keeps this subtraction from wrapping around. Bytes after the image block
  // are allowed and ignored.
  if (bytes.size() - kIcnHeaderSize < header.image_size) {
    return on_fault(file, "cut short: its header counts " + std::to_string(header.image_size) +
                              " bytes of image, the file holds " +
                              std::to_string(bytes.size() - kIcnHeaderSize));
  }
  IconPicture icon;
  icon.name = BaseName(file);
  const std::string reason =
      DecodeIcn(header, bytes.subspan(kIcnHeaderSize, header.image_size), adapter, &icon);
  if (!reason.empty()) return on_fault(file, reason);
  on_icon(std::move(icon));
}

// A member is found only by reading past the one before it. So a fault that leaves the next
// member's place unknown, such as a short read or an impossible size, ends the library with one
// report, while a bad name or image skips just that member.
void ReadLibrary(const std::string& file, const LibraryHeader& header, Input& input,
                 std::optional<Adapter> adapter, const IconSink& on_icon,
                 const FaultSink& on_fault) {
  for (int index = 1; index <= header.member_count; ++index) {
    const std::string member = file + ", member " + std::to_string(index);
    std::span<const uint8_t> head;
    if (DosResult taken = input.Take(kIcnHeaderSize, &head); !taken.ok()) {
      return on_fault(member, taken.error() == kDosShortRead ? "the library is cut short before it"
                                                             : DosErrorText(taken.error()));
    }
    const IcnHeader icn =
        IcnHeader::Parse(std::span<const uint8_t, kIcnHeaderSize>(head.data(), kIcnHeaderSize));
    // Copied into a string of its own before the next Take, which may move the buffer.
    const std::string name = icn.name.text();
    const std::string shown = member + " (" + name + ")";
    if (icn.image_size >= kMemberSizeLimit) {
      return on_fault(shown, "an image size of " + std::to_string(icn.image_size) +
                                 " bytes, past 64 KB: the rest of the library cannot be found");
    }
    std::span<const uint8_t> block;
    // Taken before the name and the image are judged, so that a continue below leaves the input at
    // the next member's header.
    if (DosResult taken = input.Take(icn.image_size, &block); !taken.ok()) {
      return on_fault(shown, taken.error() == kDosShortRead ? "the library is cut short inside it"
                                                            : DosErrorText(taken.error()));
    }
    IconPicture icon;
    // A member called just ".ICN" is left with an empty name, which UsableName refuses.
    icon.name = EndsWithIgnoringCase(name, ".ICN") ? name.substr(0, name.size() - 4) : name;
    if (!UsableName(icon.name)) {
      on_fault(shown, "its name " + Quoted(name) + " cannot name a file");
      continue;
    }
    const std::string reason = DecodeIcn(icn, block, adapter, &icon);
    if (!reason.empty()) {
      on_fault(shown, reason);
      continue;
    }
    on_icon(std::move(icon));
  }
}

// Every mode, in the order of the drivers' and modes' numbers.
std::vector<const ModeInfo*> AllModes() {
  std::vector<const ModeInfo*> modes;
  for (int driver = kCGA; driver <= kPC3270; ++driver) {
    for (int mode = 0; mode <= 5; ++mode) {
      // Not every pair of numbers is a mode; FindMode gives null for the gaps.
      if (const ModeInfo* info = FindMode(driver, mode)) modes.push_back(info);
    }
  }
  return modes;
}

}  // namespace

const ModeInfo& IcsMode() { return *FindMode(kVGA, kVGAHi); }

// The first candidate whose block size fits wins, so the order settles ties between modes that
// give the same size. With an adapter, its best mode comes first and then the others it shows; the
// best one may be listed twice, which changes nothing. Without one, the three high modes of VGA,
// EGA64 and CGA are tried in that order.
const ModeInfo* BlockMode(size_t image_size, int width, int height,
                          std::optional<Adapter> adapter) {
  std::vector<const ModeInfo*> candidates;
  if (adapter) {
    const DetectedMode best = DetectAdapter(*adapter);
    candidates.push_back(FindMode(best.driver, best.mode));
    for (const ModeInfo* mode : AllModes()) {
      if (AdapterShows(*adapter, mode->driver, mode->mode)) candidates.push_back(mode);
    }
  } else {
    candidates = {FindMode(kVGA, kVGAHi), FindMode(kEGA64, kEGA64Hi), FindMode(kCGA, kCGAHi)};
  }
  for (const ModeInfo* mode : candidates) {
    if (ImageBlockSize(mode->layout, width, height) == image_size) return mode;
  }
  // No layout gives this size for these sides; DecodeIcn turns the null into a message.
  return nullptr;
}

void ReadIcons(const std::string& file, std::optional<Adapter> adapter, const IconSink& on_icon,
               const FaultSink& on_fault, const CountSink& on_count) {
  DosFile in;
  if (DosResult opened = in.OpenRead(file); !opened.ok()) {
    return on_fault(file, DosErrorText(opened.error()));
  }
  // A regular file's size is the one its open found.
  uint64_t size = in.opened_size();
  // For anything but a regular file the size has to be asked for, as Input reads nothing past it.
  if (DosResult sized = in.regular() ? DosResult::Done() : in.Size(&size); !sized.ok()) {
    return on_fault(file, DosErrorText(sized.error()));
  }
  Input input(in, size);
  // An ICS or ICN file whole, with one byte more to tell one that is too large.
  constexpr size_t kSmallFile = kIcnHeaderSize + kMemberSizeLimit;
  if (DosResult filled = input.Fill(kSmallFile + 1); !filled.ok()) {
    return on_fault(file, DosErrorText(filled.error()));
  }
  const std::span<const uint8_t> bytes = input.View();
  // The signature is looked at before the name, so a library is recognised under any extension.
  if (bytes.size() >= kLibraryHeaderSize) {
    const LibraryHeader header = LibraryHeader::Parse(
        std::span<const uint8_t, kLibraryHeaderSize>(bytes.data(), kLibraryHeaderSize));
    if (header.SignatureValid()) {
      std::span<const uint8_t> skipped;
      // Cannot fall short, since the header is in the buffer already; it only moves the input on
      // to the first member.
      static_cast<void>(input.Take(kLibraryHeaderSize, &skipped));
      // The callback may be empty. It runs before the first member, so a caller can correct its
      // total before any progress is reported.
      if (on_count) on_count(header.member_count);
      return ReadLibrary(file, header, input, adapter, on_icon, on_fault);
    }
  }
  // Fill was asked for one byte more than kSmallFile, so a longer file shows here without being
  // read whole.
  const bool too_large = bytes.size() > kSmallFile;
  if (EndsWithIgnoringCase(file, ".ICS")) return ReadIcs(file, bytes, too_large, on_icon, on_fault);
  if (EndsWithIgnoringCase(file, ".ICN")) {
    return ReadIcn(file, bytes, too_large, adapter, on_icon, on_fault);
  }
  on_fault(file, "not an icon library, and its name ends in neither .ICS nor .ICN");
}

std::string DosErrorText(int error) {
  switch (error) {
    case kDosFileNotFound: return "no such file";
    case kDosPathNotFound: return "no such directory";
    case kDosTooManyOpenFiles: return "too many open files";
    case kDosAccessDenied: return "access denied";
    case kDosShortRead: return "cut short";
    case kDosShortWrite: return "cannot be written in full (disk full?)";
    // Codes without a text of their own are shown by number, so no error goes unreported.
    default: return "DOS error " + std::to_string(error);
  }
}

}  // namespace px
