// Writes compound files (structured storage) from a list of elements, and the raw deflate
// data that MD files store their texts in. Used to make test fixtures and the bundled sample.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

// Raw deflate (no zlib header), as texts are stored in MD files.
std::string RawDeflate(const std::string& bytes);
// Inflates raw deflate data to its end; false when the data is not a whole deflate stream.
bool RawInflate(const std::string& data, std::string& bytes);

// The metadata stream: 0xFF and a 16-bit length before the text, or 0xFF 0xFF 0xFF and a
// 32-bit length for a text of 65535 bytes or more (or when longPrefix asks for it).
std::string MetadataStream(const std::string& text, bool longPrefix = false);

class CompoundFileWriter {
public:
    // Paths are element names joined by '/', UTF-8; names keep their case.
    void Stream(const std::string& path, const std::string& bytes);
    void Storage(const std::string& path);  // an empty storage, or one to be filled later
    // Writes the file (a name in the code page of the file functions); false on any failure.
    bool Write(const std::string& fileName) const;
    // The same elements laid out in one pass (CompoundFileImage) and written as plain bytes: for
    // files of thousands of elements. False on any failure, or for names the image does not take.
    bool WriteImage(const std::string& fileName) const;

private:
    std::vector<std::pair<std::string, std::string>> streams_;
    std::vector<std::string> storages_;
};

}  // namespace host
