#pragma once
// Runs a shell command line and keeps what it printed and its exit status.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

struct CommandResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out, err;
};

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The words of command are the caller's: quote paths with shellQuoted().
inline CommandResult runCommand(const std::string& command, const std::string& scratchDir) {
    const std::string out = scratchDir + "/cmd.out", err = scratchDir + "/cmd.err";
    const int raw = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
    CommandResult r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = readWhole(out);
    r.err = readWhole(err);
    return r;
}

inline std::string shellQuoted(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
