#pragma once
// What one run of the program printed and how it ended, with its summary
// line's fields read back.

#include <cstdlib>
#include <sstream>
#include <string>

struct ProgramOutput {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
    // The summary line, or "".
    std::string summary() const {
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("summary ", 0) == 0) return line;
        return "";
    }
    // A number from the summary line, or -1 when it has none of that name.
    int field(const std::string& name) const {
        const std::string s = summary();
        const auto at = s.find(" " + name + "=");
        return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + name.size() + 2);
    }
};
