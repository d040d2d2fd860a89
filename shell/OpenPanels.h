// Every panel instance alive in the process: when a file cannot be had because one of them holds
// it, the user is told so rather than sent looking for another program.
#pragma once

#include "mdfile/storage/StorageSession.h"

class MDPlugin;

void RegisterPanel(const MDPlugin* panel);
void ForgetPanel(const MDPlugin* panel);
// Whether an instance other than self has that file open now.
bool AnotherPanelHolds(const MDPlugin* self, const FileId& file);
