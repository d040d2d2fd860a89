// The text F4 last handed the editor, as the panel keeps it for the save that follows: where it
// lives in the MD file, the name and folder it went out under (a save is known by both), and the
// file's state and the text's stored bytes as extracted or as last saved. Nothing holds the file
// while the text is edited, and a save over a text changed since by another program would lose
// that change.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/FileState.h"
#include "common/FolderIdentity.h"
#include "mdfile/storage/StorageSession.h"

class EditedText {
public:
    EditedText() = default;
    EditedText(ElementPath path, std::string fileName, const FolderIdentity& folder, const FileState& file,
               std::vector<uint8_t> stored)
        : path_(std::move(path)), fileName_(std::move(fileName)), folder_(folder), file_(file), stored_(std::move(stored)) {}

    const ElementPath& Path() const { return path_; }
    const std::string& FileName() const { return fileName_; }  // OEM
    const FolderIdentity& Folder() const { return folder_; }
    const FileState& File() const { return file_; }
    const std::vector<uint8_t>& Stored() const { return stored_; }

    // A save of it went through: the next one checks against the new file and the text as stored.
    void Saved(const FileState& file, std::vector<uint8_t> stored) {
        file_ = file;
        stored_ = std::move(stored);
    }

private:
    ElementPath path_;
    std::string fileName_;
    FolderIdentity folder_;
    FileState file_;
    std::vector<uint8_t> stored_;
};
