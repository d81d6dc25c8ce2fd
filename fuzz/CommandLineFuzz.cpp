// The command line: any arguments (the input split at NUL bytes) parse or are refused with a
// message, and the usage text is there for the refusal.

#include <vector>

#include "CommandLine.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"badminton"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ProgramOptions options;
    std::string error;
    const bool accepted = parseCommandLine(static_cast<int>(words.size()), argv.data(), &options, &error);
    fuzz::counted(accepted);
    if (!accepted) {
        if (error.empty()) {
            std::fprintf(stderr, "a refused command line came without a message\n");
            std::abort();
        }
        usageText(argv[0]);
    }
    return 0;
}
