// How export puts a file in place: written whole beside it under a temporary name, flushed, then
// renamed over it, so that a file cut by a full volume or a kill is never left at its name.
#pragma once

#include <string>

namespace zhost {

// The temporary name beside a file (OEM path). No text's file ends so: import, diff and prune
// take only .txt files.
std::string PartName(const std::string& oemPath);

// Writes the bytes to the file whole or not at all: 0, or the system's error (the file then
// holds what it held, and nothing of the write is left beside it).
unsigned long WriteWhole(const std::string& oemPath, const std::string& bytes);
// Its two steps: the bytes written and flushed under the temporary name (nothing is left of it
// on a failure), then the temporary file renamed over the file (removed on a failure).
unsigned long WritePart(const std::string& oemPath, const std::string& bytes);
unsigned long PutPartInPlace(const std::string& oemPath);

// The reason for a file that could not be written: "cannot write PATH: no room on the volume".
std::string CannotWrite(const std::string& oemPath, unsigned long error);
// The same for a folder: "cannot make the folder PATH: ...".
std::string CannotMake(const std::string& oemPath, unsigned long error);
bool IsNoRoom(unsigned long error);

// Removes the temporary files a cut export left anywhere below its folder (not in .git).
void RemovePartFiles(const std::string& dirOem);

}  // namespace zhost
