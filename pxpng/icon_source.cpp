#include "pxpng/icon_source.h"

#include <array>
#include <vector>

#include "iconfile/icon_files.h"
#include "iconfile/library_header.h"
#include "platform/dos_file.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return UpperCase(text.substr(text.size() - end.size())) == end;
}

// The name after the last '/'.
std::string_view BareName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// X of X.ICS or X.ICN: the bare name without its extension.
std::string BaseName(std::string_view path) {
  const std::string_view bare = BareName(path);
  const size_t dot = bare.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? bare : bare.substr(0, dot));
}

// A member's stored name becomes a file name in the output directory only
// when it cannot name any other place.
bool UsableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 32 || byte == 127) return false;
  }
  return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The header and image block of one ICN, as read; fills the icon's pixels and
// mode, or says why it cannot.
std::string DecodeIcn(const IcnHeader& header, std::span<const uint8_t> block,
                      std::optional<Adapter> adapter, IconPicture* icon) {
  if (block.size() < kImageHeaderBytes) return "its image block is shorter than its own header";
  const int width = (block[0] | (block[1] << 8)) + 1;
  const int height = (block[2] | (block[3] << 8)) + 1;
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

int ReadAll(const std::string& file, size_t limit, std::vector<uint8_t>* bytes, bool* too_large) {
  DosFile in;
  if (int error = in.OpenRead(file); error != kDosOk) return error;
  uint64_t size = 0;
  if (int error = in.Size(&size); error != kDosOk) return error;
  *too_large = size > limit;
  if (*too_large) return kDosOk;
  bytes->resize(size);
  return in.ReadExact(*bytes);
}

void ReadIcs(const std::string& file, const IconSink& on_icon, const FaultSink& on_fault) {
  std::vector<uint8_t> bytes;
  bool too_large = false;
  if (int error = ReadAll(file, 1 << 16, &bytes, &too_large); error != kDosOk) {
    return on_fault(file, DosErrorText(error));
  }
  if (too_large || bytes.size() < kIcsFileSize) {
    return on_fault(file, "an ICS file holds " + std::to_string(kIcsFileSize) +
                              " bytes, this one " +
                              (too_large ? std::string("far more") : std::to_string(bytes.size())));
  }
  const IcsHeader header =
      IcsHeader::Parse(std::span<const uint8_t, kIcsHeaderSize>(bytes.data(), kIcsHeaderSize));
  if (!IcsSizeValid(header)) {
    return on_fault(file, "width " + std::to_string(header.width) + " x height " +
                              std::to_string(header.height) + " is outside 2 to 50");
  }
  IconPicture icon;
  icon.name = BaseName(file);
  icon.description = header.description.text();
  icon.mode = &IcsMode();
  icon.image.width = header.width;
  icon.image.height = header.height;
  icon.image.pixels.resize(static_cast<size_t>(header.width) * header.height);
  for (int r = 1; r <= header.height; ++r) {
    for (int c = 1; c <= header.width; ++c) {
      const uint8_t colour = bytes[kIcsHeaderSize + CellIndex(c, r)];
      if (colour >= 16) {
        return on_fault(file, "cell (" + std::to_string(c) + ", " + std::to_string(r) +
                                  ") holds colour " + std::to_string(colour) +
                                  ", past the 16 colours");
      }
      icon.image.pixels[static_cast<size_t>(r - 1) * header.width + (c - 1)] = colour;
    }
  }
  on_icon(std::move(icon));
}

void ReadIcn(const std::string& file, std::optional<Adapter> adapter, const IconSink& on_icon,
             const FaultSink& on_fault) {
  std::vector<uint8_t> bytes;
  bool too_large = false;
  if (int error = ReadAll(file, kIcnHeaderSize + kMemberSizeLimit, &bytes, &too_large);
      error != kDosOk) {
    return on_fault(file, DosErrorText(error));
  }
  if (too_large) return on_fault(file, "too large for an ICN file");
  if (bytes.size() < kIcnHeaderSize) return on_fault(file, "shorter than an ICN header");
  const IcnHeader header =
      IcnHeader::Parse(std::span<const uint8_t, kIcnHeaderSize>(bytes.data(), kIcnHeaderSize));
  if (bytes.size() - kIcnHeaderSize < header.image_size) {
    return on_fault(file, "cut short: its header counts " + std::to_string(header.image_size) +
                              " bytes of image, the file holds " +
                              std::to_string(bytes.size() - kIcnHeaderSize));
  }
  IconPicture icon;
  icon.name = BaseName(file);
  const std::string reason = DecodeIcn(
      header, std::span(bytes).subspan(kIcnHeaderSize, header.image_size), adapter, &icon);
  if (!reason.empty()) return on_fault(file, reason);
  on_icon(std::move(icon));
}

void ReadLibrary(const std::string& file, std::optional<Adapter> adapter, const IconSink& on_icon,
                 const FaultSink& on_fault) {
  DosFile in;
  if (int error = in.OpenRead(file); error != kDosOk) return on_fault(file, DosErrorText(error));
  std::array<uint8_t, kLibraryHeaderSize> head{};
  if (int error = in.ReadExact(head); error != kDosOk) return on_fault(file, DosErrorText(error));
  const LibraryHeader header = LibraryHeader::Parse(head);
  std::vector<uint8_t> block;
  for (int index = 1; index <= header.member_count; ++index) {
    const std::string member = file + ", member " + std::to_string(index);
    std::array<uint8_t, kIcnHeaderSize> icn_head{};
    if (int error = in.ReadExact(icn_head); error != kDosOk) {
      return on_fault(member, error == kDosShortRead ? "the library is cut short before it"
                                                     : DosErrorText(error));
    }
    const IcnHeader icn = IcnHeader::Parse(icn_head);
    const std::string name = icn.name.text();
    const std::string shown = member + " (" + name + ")";
    if (icn.image_size >= kMemberSizeLimit) {
      return on_fault(shown, "an image size of " + std::to_string(icn.image_size) +
                                 " bytes, past 64 KB: the rest of the library cannot be found");
    }
    block.resize(icn.image_size);
    if (int error = in.ReadExact(block); error != kDosOk) {
      return on_fault(shown, error == kDosShortRead ? "the library is cut short inside it"
                                                    : DosErrorText(error));
    }
    IconPicture icon;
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

enum class FileKind { kUnreadable, kLibrary, kIcs, kIcn, kOther };

FileKind KindOf(const std::string& file, LibraryHeader* library, int* error) {
  DosFile in;
  if (*error = in.OpenRead(file); *error != kDosOk) return FileKind::kUnreadable;
  std::array<uint8_t, kLibraryHeaderSize> head{};
  size_t count = 0;
  if (*error = in.Read(head, &count); *error != kDosOk) return FileKind::kUnreadable;
  *library = LibraryHeader::Parse(head);
  if (count == head.size() && library->SignatureValid()) return FileKind::kLibrary;
  if (EndsWithIgnoringCase(file, ".ICS")) return FileKind::kIcs;
  if (EndsWithIgnoringCase(file, ".ICN")) return FileKind::kIcn;
  return FileKind::kOther;
}

// Every mode, in the order of the drivers' and modes' numbers.
std::vector<const ModeInfo*> AllModes() {
  std::vector<const ModeInfo*> modes;
  for (int driver = kCGA; driver <= kPC3270; ++driver) {
    for (int mode = 0; mode <= 5; ++mode) {
      if (const ModeInfo* info = FindMode(driver, mode)) modes.push_back(info);
    }
  }
  return modes;
}

}  // namespace

const ModeInfo& IcsMode() { return *FindMode(kVGA, kVGAHi); }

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
  return nullptr;
}

size_t CountIcons(const std::string& file) {
  LibraryHeader header;
  int error = kDosOk;
  switch (KindOf(file, &header, &error)) {
    case FileKind::kLibrary: return header.member_count;
    case FileKind::kIcs:
    case FileKind::kIcn: return 1;
    default: return 0;
  }
}

void ReadIcons(const std::string& file, std::optional<Adapter> adapter, const IconSink& on_icon,
               const FaultSink& on_fault) {
  LibraryHeader header;
  int error = kDosOk;
  switch (KindOf(file, &header, &error)) {
    case FileKind::kUnreadable: return on_fault(file, DosErrorText(error));
    case FileKind::kLibrary: return ReadLibrary(file, adapter, on_icon, on_fault);
    case FileKind::kIcs: return ReadIcs(file, on_icon, on_fault);
    case FileKind::kIcn: return ReadIcn(file, adapter, on_icon, on_fault);
    case FileKind::kOther:
      return on_fault(file, "not an icon library, and its name ends in neither .ICS nor .ICN");
  }
}

std::string DosErrorText(int error) {
  switch (error) {
    case kDosFileNotFound: return "no such file";
    case kDosPathNotFound: return "no such directory";
    case kDosTooManyOpenFiles: return "too many open files";
    case kDosAccessDenied: return "access denied";
    case kDosShortRead: return "cut short";
    case kDosShortWrite: return "cannot be written in full (disk full?)";
    default: return "DOS error " + std::to_string(error);
  }
}

}  // namespace px
