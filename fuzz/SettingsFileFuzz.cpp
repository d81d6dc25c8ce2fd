// The settings file: any file in the writable folder loads (or is set aside), its values read
// as every type, and a changed store saves and loads again with the change (checked for every
// other input: the save syncs the disk, which is most of a run's time).

#include "FuzzSupport.h"
#include "engine/platform/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    fuzz::emptyScratch();
    engine::UserDefault::destroyInstance();
    fuzz::writeScratch("UserDefault.xml", data, size);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (const char* key : {"coins", "music", "lang", "", "unlock_1"}) {
        store->getBoolForKey(key);
        store->getIntegerForKey(key, 7);
        store->getFloatForKey(key);
        store->getDoubleForKey(key);
        store->getStringForKey(key);
    }
    // A file the store could not read is set aside under another name.
    fuzz::counted(std::filesystem::exists(fuzz::scratch() + "UserDefault.xml"));
    if (size % 2 == 1) {
        engine::UserDefault::destroyInstance();
        return 0;
    }
    store->setIntegerForKey("fuzz_check", 12345);
    if (!store->flush()) std::abort();
    engine::UserDefault::destroyInstance();
    if (engine::UserDefault::getInstance()->getIntegerForKey("fuzz_check") != 12345) {
        std::fprintf(stderr, "a flushed value did not load again\n");
        std::abort();
    }
    engine::UserDefault::destroyInstance();
    return 0;
}
