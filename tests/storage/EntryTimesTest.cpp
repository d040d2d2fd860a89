// The entries' times read from a compound file's bytes and written back into them, as a save
// puts them back: read as the structure check reads the directory, on the real files and on one
// whose allocation table needs the DIFAT; written only into a directory holding exactly the
// entries they were read from, and never past the bytes.
#include <cstring>
#include <string>
#include <vector>

#include "mdbuilder/CompoundFileImage.h"
#include "mdfile/storage/CompoundCheck.h"
#include "mdfile/storage/EntryTimes.h"
#include "tests/storage/CompoundImage.h"
#include "tests/storage/RecordedTimes.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CompoundImage;

const uint8_t* Data(const std::string& b) { return reinterpret_cast<const uint8_t*>(b.data()); }
uint8_t* Data(std::string& b) { return reinterpret_cast<uint8_t*>(&b[0]); }

// A small file of a few storages, its times stamped.
std::string Small() {
    std::string bytes = host::CompoundFileImage(
        {}, {{"Metadata/Main MetaData Stream", "meta"}, {"TypedText/ModuleText_Number1/MD Programm text", "x"},
             {"Document/Document_Number27/WorkBook/MD Programm text", std::string(5000, 'y')}});
    EXPECT_TRUE(testing_support::StampRecordedTimes(bytes));
    return bytes;
}

// Over 109 sectors of allocation table: the rest are listed by the DIFAT's chain.
std::string Large() {
    std::string bytes =
        host::CompoundFileImage({}, {{"Big/Stream", std::string(8u << 20, 'z')}, {"Small/Stream", "s"}});
    EXPECT_TRUE(testing_support::StampRecordedTimes(bytes));
    return bytes;
}

TEST(EntryTimes, ReadEveryEntryInUseWithTheTimesTheCheckFinds) {
    std::vector<std::pair<std::string, std::string>> files = {{"small", Small()}, {"DIFAT", Large()}};
    for (const char* real : {"real-1.md", "real-2.md", "real-3.md", "ert-1.ert", "ert-3.ert"}) {
        const std::string path = testing_support::RealMdFile(real);
        if (!path.empty()) files.emplace_back(real, testing_support::ReadBytes(path));
    }
    EXPECT_EQ(CompoundImage(files[1].second).U32(72) > 0, true) << "the large file has a DIFAT sector";
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        CompoundElements elements;
        ASSERT_EQ(CheckCompoundBytes(Data(bytes), bytes.size(), &elements), CompoundFault::None);
        std::vector<EntryTimes> times;
        ASSERT_TRUE(ReadEntryTimes(Data(bytes), bytes.size(), times));
        ASSERT_EQ(times.size(), elements.size() + 1);  // and the root
        EXPECT_EQ(times[0].entry, 0u);
        EXPECT_EQ(times[0].type, 5);
        EXPECT_EQ(times[0].modified, elements.rootModified);
        size_t dated = 0, storages = 0;
        for (uint32_t i = 0; i < elements.size(); ++i) {
            const CompoundElement& e = elements.list[i];
            const EntryTimes* t = nullptr;
            for (const EntryTimes& each : times)
                if (each.entry == e.entry) t = &each;
            ASSERT_NE(t, nullptr) << e.entry;
            EXPECT_EQ(t->modified, e.modified) << e.entry;
            EXPECT_EQ(t->type, e.kind == CompoundKind::Storage ? 1 : 2) << e.entry;
            dated += t->created != 0;
            storages += e.kind == CompoundKind::Storage;
        }
        if (storages) {
            EXPECT_GT(dated, 0u) << "storages record a creation time";
        }
    }
}

TEST(EntryTimes, AreWrittenOnlyIntoTheDirectoryTheyWereReadFrom) {
    const std::string original = Small();
    std::vector<EntryTimes> times;
    ASSERT_TRUE(ReadEntryTimes(Data(original), original.size(), times));
    ASSERT_GT(times.size(), 4u);
    for (EntryTimes& t : times) {
        t.created += 1;
        t.modified += 0x100000000ull;  // a change of the high half shows
    }
    const CompoundImage image(original);
    const uint32_t document = image.Find({"Document"});
    ASSERT_NE(document, testing_support::kNoEntry);
    const struct Case {
        const char* what;
        void (*spoil)(CompoundImage&, uint32_t);
        bool written;
    } cases[] = {
        {"the same directory", [](CompoundImage&, uint32_t) {}, true},
        {"an entry renamed", [](CompoundImage& i, uint32_t e) { i.Bytes()[i.EntryOffset(e)] = 'X'; }, false},
        {"an entry freed", [](CompoundImage& i, uint32_t e) { i.Bytes()[i.EntryOffset(e) + 66] = 0; }, false},
        {"a storage become a stream", [](CompoundImage& i, uint32_t e) { i.Bytes()[i.EntryOffset(e) + 66] = 2; },
         false},
        {"an entry added", [](CompoundImage& i, uint32_t) {
             const size_t free = i.EntryOffset(i.EntryCount() - 1);
             i.Bytes()[free + 66] = 2;
             i.SetU16(free + 64, 4);
             i.Bytes()[free] = 'N';
         }, false},
        {"the directory's chain a loop", [](CompoundImage& i, uint32_t) { i.SetFat(i.DirectoryStart(), i.DirectoryStart()); },
         false},
        {"the directory cut off", [](CompoundImage& i, uint32_t) {
             i.Bytes().resize(i.EntryOffset(0) + 64);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompoundImage spoiled(original);
        c.spoil(spoiled, document);
        std::string bytes = spoiled.Bytes();
        const std::string before = bytes;
        ASSERT_EQ(WriteEntryTimes(Data(bytes), bytes.size(), times), c.written);
        if (!c.written) {
            EXPECT_TRUE(bytes == before) << "bytes written into a directory that differs";
            continue;
        }
        std::vector<EntryTimes> back;
        ASSERT_TRUE(ReadEntryTimes(Data(bytes), bytes.size(), back));
        ASSERT_EQ(back.size(), times.size());
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].created, times[i].created);
            EXPECT_EQ(back[i].modified, times[i].modified);
        }
        // Nothing but the times changed.
        for (const EntryTimes& t : times) {
            const size_t at = CompoundImage(bytes).EntryOffset(t.entry);
            for (size_t k = 100; k < 116; ++k) bytes[at + k] = before[at + k];
        }
        EXPECT_TRUE(bytes == before);
    }
}

// Bytes whose writes the medium drops from a number on (a failing disk, a full cache): a save
// must not take them for written.
class DroppingBytes : public EntryBytes {
public:
    DroppingBytes(std::string& bytes, size_t kept) : bytes_(bytes), kept_(kept) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }
    bool Write(uint64_t offset, const uint8_t* in, size_t n) override {
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        if (writes_++ < kept_) std::memcpy(&bytes_[static_cast<size_t>(offset)], in, n);
        return true;  // says so all the same
    }

private:
    std::string& bytes_;
    size_t kept_;
    size_t writes_ = 0;
};

TEST(EntryTimes, AWriteThatDoesNotReadBackAsWrittenFails) {
    const std::string original = Small();
    std::vector<EntryTimes> times;
    ASSERT_TRUE(ReadEntryTimes(Data(original), original.size(), times));
    ASSERT_GT(times.size(), 3u);
    for (EntryTimes& t : times) t.modified += 1;
    for (size_t kept : {size_t{0}, size_t{2}, times.size()}) {
        SCOPED_TRACE(kept);
        std::string bytes = original;
        DroppingBytes dropping(bytes, kept);
        EXPECT_EQ(WriteEntryTimes(dropping, times), kept == times.size());
    }
}

}  // namespace
