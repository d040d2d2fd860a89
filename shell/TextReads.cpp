// The panel's reads of its texts through the core, for the viewer, quick view, find and F5.
#include <new>
#include <string>

#include "core/Reading.h"
#include "mdfile/storage/PrefixedStream.h"
#include "shell/MDPlugin.h"
#include "shell/MdFile.h"

core::Result MDPlugin::ReadText(const PanelText& text, uint64_t length, std::string& bytes) {
    core::Item item;
    item.kind = core::Kind::Text;
    item.element = text.path;
    item.readOnly = !text.path.empty() && IsPrefixedTextName(text.path.back().c_str());
    item.size = length;
    for (;;) {
        bool fresh = false;
        if (!reads_ || !reads_->IsOpen()) {
            std::wstring file;
            if (!MdFilePath(this, file)) return core::Result::CannotOpen;
            reads_.reset(new (std::nothrow) core::Reading);
            if (!reads_) return core::Result::CannotOpen;
            const core::Result opened = reads_->OpenTaken(file);
            if (opened != core::Result::Ok) {
                reads_.reset();
                return opened;
            }
            fresh = true;
        }
        core::Result read = reads_->Read(item, bytes);
        // Read whole, in the state the file was opened in.
        if (read == core::Result::Ok) read = reads_->Confirm();
        if (read != core::Result::Changed) return read;
        // What changed under a fresh opening is another program's write: no answer. An older
        // opening is left behind by the file's own history, and the file is read as it is now.
        reads_.reset();
        if (fresh) return read;
    }
}

