/*
 * Builds the fixture configuration and the table of ways to damage a compound file written from
 * it. A test writes DamageFixture to disk, loads the bytes into a CompoundImage and hands that to
 * the apply function of an entry in Damages. Each function finds its target by walking the image,
 * overwrites a link, a table entry or a header field, or cuts the bytes short, and returns false
 * without a change when the target is missing or unsuitable. The stream paths, the ids in the
 * fixture and the sizes of its texts depend on one another, so they have to change together.
 */
#include "tests/storage/CompoundDamage.h"

#include <ostream>

namespace testing_support {

namespace {

// Text that deflates badly, so that its stream outgrows the mini stream.
std::string Noise(size_t n, uint32_t seed) {
    // The pieces differ in length, so n counts pieces and not bytes. The same seed gives the same
    // text on every run.
    static const char* const kLetters[] = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к", "л", "м", "н", "о",
                                           "п", "р", "с", "т", "у", "ф", " ", ";", "x", "Q", "7", "\r\n"};
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The upper half of the seed picks the piece, as the low bits of such a generator repeat
        // after short periods.
        text += kLetters[(seed >> 16) % (sizeof kLetters / sizeof *kLetters)];
    }
    return text;
}

// Paths from the root, one name per level. The two big streams must hold 4096 bytes or more and
// the small one fewer, or the damages that use them return false or hit the wrong table.
const std::vector<std::string> kBigStream = {"Document", "Document_Number14", "WorkBook", "MD Programm text"};
const std::vector<std::string> kOtherBigStream = {"TypedText", "Transact_Number14", "MD Programm text"};
const std::vector<std::string> kSmallStream = {"TypedText", "ModuleText_Number1", "MD Programm text"};

// The last link of the search for a name among a storage's children turned back to the first
// entry of that search: the platform's search for that name then goes round for good.
bool SiblingCycle(CompoundImage& image) {
    for (const auto& path : std::vector<std::vector<std::string>>{{"Metadata"}, {"TypedText"}, {"Subconto"}}) {
        const auto search = image.SearchFor(0, path[0]);
        // A name that is missing, or found at the top of the tree, has no sibling above it whose
        // link could be turned.
        if (search.size() < 2) continue;
        const uint32_t parent = search[search.size() - 2];
        // The parent leads to the found entry by one side only, and that side has to be
        // overwritten. With a search of two entries the parent is also the first, so it then links
        // to itself.
        const EntryLink side =
            image.Link(parent, EntryLink::Left) == search.back() ? EntryLink::Left : EntryLink::Right;
        image.SetLink(parent, side, search.front());
        return true;
    }
    return false;
}

// A storage two levels down whose contents lead back up to a storage above it.
bool ChildCycle(CompoundImage& image) {
    const uint32_t top = image.Find({"Document"});
    const uint32_t workbook = image.Find({"Document", "Document_Number14", "WorkBook"});
    if (top == kNoEntry || workbook == kNoEntry) return false;
    // The storage's former contents lose their only link here; what matters is that walking down
    // from the top comes back to the top.
    image.SetLink(workbook, EntryLink::Child, top);
    return true;
}

// A second link to an entry of another storage, which leads nowhere further: no cycle.
bool EntryReachedTwice(CompoundImage& image) {
    const uint32_t target = image.Find({"Metadata", "Main MetaData Stream"});
    const uint32_t storage = image.Find({"TypedText"});
    if (target == kNoEntry || storage == kNoEntry) return false;
    // Going left to the end finds a link that is still free, so the storage keeps all its own
    // entries and the target is merely added to them.
    for (uint32_t e = image.Link(storage, EntryLink::Child); e != kNoEntry; e = image.Link(e, EntryLink::Left)) {
        if (image.Link(e, EntryLink::Left) == kNoEntry) {
            image.SetLink(e, EntryLink::Left, target);
            return true;
        }
    }
    return false;
}

// Closes a chain of the main allocation table into a ring. A chain of one sector is refused, so
// the ring has at least two.
bool ChainLoop(CompoundImage& image, uint32_t start) {
    const auto chain = image.Chain(start);
    if (chain.size() < 2) return false;
    image.SetFat(chain.back(), chain.front());
    return true;
}

bool StreamChainLoop(CompoundImage& image) {
    const uint32_t e = image.Find(kBigStream);
    // Below 4096 bytes the start is a mini sector number, and following it in the main table would
    // damage some unrelated chain.
    return e != kNoEntry && image.Size(e) >= 4096 && ChainLoop(image, image.Start(e));
}

// The mini allocation table's link of a small stream's first mini sector back to itself.
bool MiniChainLoop(CompoundImage& image) {
    const uint32_t e = image.Find(kSmallStream);
    if (e == kNoEntry || image.Size(e) >= 4096) return false;
    const uint32_t perSector = image.SectorBytes() / 4;
    const auto miniFat = image.Chain(image.U32(60));
    const uint32_t s = image.Start(e);
    if (s / perSector >= miniFat.size()) return false;
    // With 512-byte sectors a table sector holds 128 links, so mini sector 130 has its link in the
    // second sector of the chain, 8 bytes in.
    image.SetU32(image.SectorOffset(miniFat[s / perSector]) + 4 * (s % perSector), s);
    return true;
}

bool LinkOutOfRange(CompoundImage& image) {
    const uint32_t e = image.Find({"Metadata"});
    if (e == kNoEntry) return false;
    // Ids run from 0 to EntryCount() - 1, free slots included, so this one has no slot at all.
    image.SetLink(e, EntryLink::Child, image.EntryCount() + 3);
    return true;
}

// A link to a free slot of the directory, beyond its last entry.
bool LinkToFreeEntry(CompoundImage& image) {
    const uint32_t e = image.Find({"Metadata"});
    const uint32_t last = image.EntryCount() - 1;
    // Type 0 marks an unused slot. A directory that fills its last sector exactly has none at the
    // end.
    if (e == kNoEntry || image.Type(last) != 0) return false;
    image.SetLink(e, EntryLink::Child, last);
    return true;
}

// The directory's chain ends after its first sector: the entries beyond are gone.
bool DirectoryCut(CompoundImage& image) {
    const auto chain = image.Chain(image.DirectoryStart());
    if (chain.size() < 2) return false;
    // The shortened chain is well formed in itself, which is why the expected fault is a bad link:
    // with 512-byte sectors only ids 0 to 3 remain, and links to higher ones lead nowhere.
    image.SetFat(chain.front(), kEndOfChain);
    return true;
}

// The file ends before the directory's last sector.
bool FileCutInsideTheDirectory(CompoundImage& image) {
    const auto chain = image.Chain(image.DirectoryStart());
    if (chain.back() == 0) return false;
    // Whatever lies behind that sector is cut off too, but the expected fault is still the
    // directory's.
    image.Bytes().resize(image.SectorOffset(chain.back()));
    return true;
}

bool SetHeader16(CompoundImage& image, size_t at, uint16_t v) {
    image.SetU16(at, v);
    return true;
}

bool StreamLongerThanItsChain(CompoundImage& image) {
    const uint32_t e = image.Find(kBigStream);
    if (e == kNoEntry) return false;
    // Offset 120 of an entry is the stream's size. The unused tail of the last sector is less than
    // one sector, so four more cannot fit in the chain.
    image.SetU32(image.EntryOffset(e) + 120, image.Size(e) + 4 * image.SectorBytes());
    return true;
}

bool StreamStartsOutsideTheFile(CompoundImage& image) {
    const uint32_t e = image.Find(kBigStream);
    if (e == kNoEntry) return false;
    // Offset 116 is the start sector. A file of 40960 bytes makes 80 sectors with the header, so
    // the start becomes 90, well past the last one.
    image.SetU32(image.EntryOffset(e) + 116, static_cast<uint32_t>(image.Bytes().size() / image.SectorBytes() + 10));
    return true;
}

bool ChainsShareASector(CompoundImage& image) {
    const uint32_t a = image.Find(kBigStream), b = image.Find(kOtherBigStream);
    // The second stream must be a big one, or its new start would be taken as a mini sector
    // number.
    if (a == kNoEntry || b == kNoEntry || image.Size(b) < 4096) return false;
    image.SetU32(image.EntryOffset(b) + 116, image.Start(a));
    return true;
}

bool FatSectorOutsideTheFile(CompoundImage& image) {
    // The header's list of table sectors begins at offset 76. The value is an ordinary sector
    // number, not a marker such as free; at 512 bytes a sector it would lie 8 GB into the file.
    image.SetU32(76, 0x00FFFFFF);
    return true;
}

// A stream's chain running into the allocation table's own sector: a write there would
// overwrite the table.
bool ChainIntoTheTable(CompoundImage& image) {
    const uint32_t e = image.Find(kBigStream);
    if (e == kNoEntry) return false;
    const auto chain = image.Chain(image.Start(e));
    image.SetFat(chain.back(), image.U32(76));
    return true;
}

}  // namespace

host::MdConfig DamageFixture() {
    host::MdConfig c;
    c.globalModule = "Перем А;";
    host::MdObject catalog;
    catalog.id = 12;
    catalog.names[0] = "Номенклатура";
    catalog.workbook = "// элемент";
    catalog.forms = {{13, "ФормаСписка", std::string("// список")}};
    c.catalogs = {catalog};
    host::MdObject document;
    document.id = 14;
    document.names[0] = "Накладная";
    // One piece out of 26 carries about 4.7 bits, so even 9000 of them stay near 5300 bytes when
    // deflated, above the 4096 limit. Shorter texts could slip into the mini stream.
    document.workbook = Noise(12000, 1);
    document.module = Noise(9000, 2);
    c.documents = {document};
    return c;
}

// The first entry has to apply to the fixture and keep the file's size, because other tests take
// it as their sample damage. The names become test names, so they must be unique and made of
// letters, digits or underscores. A null fault accepts any refusal: a shift of 12 is valid in
// itself, and only the layout contradicts it.
const std::vector<Damage>& Damages() {
    static const std::vector<Damage> kDamages = {
        {"SiblingCycle", SiblingCycle, "EntryReachedTwice"},
        {"ChildCycle", ChildCycle, "EntryReachedTwice"},
        {"EntryReachedTwice", EntryReachedTwice, "EntryReachedTwice"},
        {"DirectoryChainLoop", [](CompoundImage& i) { return ChainLoop(i, i.DirectoryStart()); }, "BadDirectoryChain"},
        {"StreamChainLoop", StreamChainLoop, "BadStreamChain"},
        {"MiniChainLoop", MiniChainLoop, "BadStreamChain"},
        {"ChainsShareASector", ChainsShareASector, "BadStreamChain"},
        {"ChainIntoTheTable", ChainIntoTheTable, "BadStreamChain"},
        {"LinkOutOfRange", LinkOutOfRange, "BadLink"},
        {"LinkToFreeEntry", LinkToFreeEntry, "BadLink"},
        {"DirectoryCut", DirectoryCut, "BadLink"},
        {"FileCutInsideTheDirectory", FileCutInsideTheDirectory, "BadDirectoryChain"},
        {"StreamLongerThanItsChain", StreamLongerThanItsChain, "BadStreamChain"},
        {"StreamStartsOutsideTheFile", StreamStartsOutsideTheFile, "BadStreamChain"},
        {"FatSectorOutsideTheFile", FatSectorOutsideTheFile, "BadFat"},
        {"SectorShift10", [](CompoundImage& i) { return SetHeader16(i, 30, 10); }, "BadSectorShift"},
        {"SectorShift12In512ByteFile", [](CompoundImage& i) { return SetHeader16(i, 30, 12); }, nullptr},
        {"MiniSectorShift7", [](CompoundImage& i) { return SetHeader16(i, 32, 7); }, "BadMiniSectorShift"},
        {"ByteOrderSwapped", [](CompoundImage& i) { return SetHeader16(i, 28, 0xFEFF); }, "BadByteOrder"},
        {"NoSignature", [](CompoundImage& i) { return SetHeader16(i, 0, 0); }, "BadSignature"},
    };
    return kDamages;
}

// GoogleTest finds this overload by the argument's namespace and prints the name in place of raw
// bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

}  // namespace testing_support
