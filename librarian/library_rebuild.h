#pragma once

#include <functional>
#include <string_view>

#include "librarian/library_reader.h"
#include "platform/dos/dos_result.h"

namespace px {

// The temporary library of the old suite's rebuilds: no member is extracted
// to a file of this name.
inline constexpr std::string_view kTemporaryLibrary = "$$$$$$$$.ID";

// Rebuilds an opened library without the members drop() picks (called once
// per member, in library order, when the member has been read whole). The kept members are copied,
// a run of them at a time, to a temporary file of this process and this library
// (".ICONS.LIB.PID.pxtmp") in the library's own directory, whose writing out
// starts as each run is copied; it is flushed to the disk and renamed over
// the library in one step: a crash, a kill or a
// full disk at any moment leaves either the old library or the new one. When
// nothing is dropped, or on any failure, the temporary file is removed and
// the library left as it was. *removed counts the members dropped.
DosResult RebuildLibrary(LibraryReader& library, std::string_view name,
                         const std::function<bool(const LibraryMember&)>& drop, int* removed);

}  // namespace px
