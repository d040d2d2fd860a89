// The host's windows an operation opens beyond its boxes and dialogs: its menu, its editor at a
// line, its viewer, a progress box, and Esc pressed meanwhile. Each does nothing (and answers
// "not shown") before the host's services are known.
#pragma once

#include <vector>

#include "hostapi/HostRecords.h"

// The host's menu: the index of the line chosen, -1 for Esc (or no host).
int HostMenu(const char* title, const char* bottom, const std::vector<FarMenuItem>& items);
// The host's modal editor on a file, its cursor at the line and column (both from 1): EEC_*.
int HostEditor(const char* file, const char* title, int line, int column);
// The host's modal viewer on a file; false when it did not show it.
bool HostViewer(const char* file, const char* title);

// A box without buttons, left drawn while the work goes on: the screen under it is kept at the
// first and put back when the box goes.
class ProgressBox {
public:
    ProgressBox() = default;
    ~ProgressBox();
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;
    void Show(const char* title, const char* line);

private:
    HANDLE screen_ = nullptr;
};

// Whether Esc was pressed since the last look: the key events waiting in the console input are
// taken (the host would otherwise act on them once the operation ends).
bool EscPressed();
