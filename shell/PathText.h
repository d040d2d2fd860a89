// Small text routines on fixed path buffers; none ever writes past a buffer's end.
#pragma once

#include <cstddef>

// The part of a path after its last backslash, slash or colon; the whole text when it holds none.
const char* BaseName(const char* path);

// Copies src into dst (capacity cap, terminator included). Returns false, leaving dst
// unchanged, when src does not fit whole.
bool CopyText(char* dst, size_t cap, const char* src);

// Appends src to the text in dst; false, leaving dst unchanged, when the result would not fit.
bool AppendText(char* dst, size_t cap, const char* src);

// Appends one backslash unless the text is non-empty and already ends in one.
// False, leaving the text unchanged, when there is no room.
bool AppendBackslash(char* path, size_t cap);

template <size_t N>
bool CopyText(char (&dst)[N], const char* src) { return CopyText(dst, N, src); }
template <size_t N>
bool AppendText(char (&dst)[N], const char* src) { return AppendText(dst, N, src); }
template <size_t N>
bool AppendBackslash(char (&path)[N]) { return AppendBackslash(path, N); }

// folder + a backslash (unless it ends in one) + name; false, leaving a partial text, when it
// does not fit.
template <size_t N>
bool JoinPath(char (&path)[N], const char* folder, const char* name) {
    return CopyText(path, folder) && AppendBackslash(path) && AppendText(path, name);
}
