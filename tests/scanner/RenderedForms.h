// Form records as one line, "id:name; id:name", for comparing what a scan found.
#pragma once

#include <string>
#include <vector>

#include "mdfile/scanner/MetadataScanner.h"

inline std::string Render(const std::vector<FormRecord>& forms) {
    std::string s;
    for (const FormRecord& f : forms) {
        if (!s.empty()) s += "; ";
        s += std::to_string(f.Id) + ":" + f.Name;
    }
    return s;
}
