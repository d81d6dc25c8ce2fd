#pragma once

// Runs the built program with arguments and keeps what it wrote and how it ended.
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// `scratch` holds the standard error of the run.
inline ProgramRun runProgram(const std::string& arguments, const std::string& scratch) {
    ProgramRun run;
    const std::string errFile = scratch + "/stderr.txt";
    const std::string command = std::string(BADMINTON_PROGRAM) + " " + arguments + " 2>" + errFile;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readText(errFile);
    return run;
}

// A fresh folder under /tmp, removed with the object.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/badminton-e2e-XXXXXX";
        if (mkdtemp(pattern)) m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace e2e
