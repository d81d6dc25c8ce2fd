// Strings files: any file of the current language gives a text or nothing for every key.

#include "FuzzSupport.h"
#include "FyInterNational.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    FyInterNational::instance()->setFileHead("en_");
    fuzz::writeScratch("fonts/en_strings.xml", data, size);
    bool accepted = false;
    for (const char* key : {"title", "coins", "", "task_1", "shop", "PublishingServiceUnit"})
        accepted = !FyInterNational::getLocalizedString(key).empty() || accepted;
    fuzz::counted(accepted);
    fuzz::drainAutoreleased();
    return 0;
}
