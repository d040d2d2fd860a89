// Pieces of output kept on the disk rather than in memory until they are written: a temporary
// file of records (a kind and the bytes), removed by the system when it is closed, the process
// killed included.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <windows.h>

namespace zhost {

class Spool {
public:
    Spool() = default;
    ~Spool() { Close(); }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    // False when no temporary file can be made or written: the caller keeps the piece itself
    // (and the ones after it), and the records before stay as they were.
    bool Append(uint8_t kind, const std::string& bytes);
    // Where the next record goes: a mark to tell records before it from those after it.
    uint64_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // Every record in the order appended, with the offset it starts at; then the file is gone.
    // False when the file could not be read back whole, or a record could not be taken back.
    bool Replay(const std::function<void(uint8_t kind, uint64_t at, const std::string& bytes)>& each);
    void Close();

private:
    bool Make();
    HANDLE file_ = INVALID_HANDLE_VALUE;
    uint64_t size_ = 0;
    bool unavailable_ = false;  // no temporary file could be made
    bool broken_ = false;       // a cut record could not be taken back
};

}  // namespace zhost
