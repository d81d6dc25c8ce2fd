// What the Java side calls: the library's load hook, the activity's four callbacks and the
// rendering surface's entry points (class "com/corvel/quillrush/PlumesideRenderer"). The
// library launches the game's application delegate unless a host registered another with
// MobileApplication::setDelegateFactory before it was loaded.

#include <jni.h>

#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "shell/AdsManager.h"
#include "shell/AppDelegate.h"
#include "shell/FyAppIdentity.h"
#include "shell/JniEnvironment.h"
#include "shell/JniHost.h"
#include "shell/MobileApplication.h"

namespace {

// Java's text as UTF-8; empty for null.
std::string utf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        JniEnvironment::clearException(env, "GetStringUTFChars");
        return {};
    }
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

// Before the first surface there is neither a main loop nor an observer; a callback then
// would also take the calling thread (often the UI thread) for the main loop's, so it is
// dropped.
bool gameStarted(const char* callback) {
    if (MobileApplication::hasLaunched()) return true;
    engine::log("JNI: %s before the game started, dropped", callback);
    return false;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JniEnvironment::setJavaVM(vm);
    // The game's names and its own launch, unless the host registered a delegate of its own.
    FyAppIdentity::applyToEngine();
    MobileApplication::setDefaultDelegateFactory([] { return std::make_unique<AppDelegate>(); });
    JNIEnv* env = JniEnvironment::getEnv();
    if (env) {
        JniEnvironment::findClass(env, JniHost::kActivityClass);
        JniEnvironment::findClass(env, JniHost::kPackageClass);
    }
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    if (JNIEnv* env = JniEnvironment::getEnv()) JniEnvironment::forgetClasses(env);
    JniEnvironment::setJavaVM(nullptr);
}

// --- the activity's callbacks; AdsManager posts them on the main loop ----------------------

JNIEXPORT void JNICALL Java_com_corvel_quillrush_Plumeside_onShowExitLayer(JNIEnv*, jobject) {
    if (gameStarted("onShowExitLayer")) AdsManager::onShowExitLayer();
}

JNIEXPORT void JNICALL Java_com_corvel_quillrush_Plumeside_onShowSwitchInAd(JNIEnv*, jobject) {
    if (gameStarted("onShowSwitchInAd")) AdsManager::onShowSwitchInAd();
}

JNIEXPORT void JNICALL Java_com_corvel_quillrush_Plumeside_onShowUnlockScreenAd(JNIEnv*, jobject) {
    if (gameStarted("onShowUnlockScreenAd")) AdsManager::onShowUnlockScreenAd();
}

JNIEXPORT void JNICALL Java_com_corvel_quillrush_Plumeside_onNotifyAdClicked(JNIEnv*, jobject, jint value) {
    if (gameStarted("onNotifyAdClicked")) AdsManager::onNotifyAdClicked(static_cast<int>(value));
}

// --- the rendering surface, on the rendering thread (the game's main loop) ------------------

// Where the resources were unpacked and where the game may write; before the first surface.
JNIEXPORT void JNICALL Java_com_corvel_quillrush_PlumesideRenderer_nativeSetPaths(JNIEnv* env, jclass,
                                                                                  jstring resourceRoot,
                                                                                  jstring writableDirectory) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({utf8(env, resourceRoot)});
    files->setWritablePath(utf8(env, writableDirectory));
}

JNIEXPORT void JNICALL Java_com_corvel_quillrush_PlumesideRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                              jint height) {
    MobileApplication* application = MobileApplication::getInstance();
    if (!application->isLaunched()) {
        // This thread is the main loop's from now on; the host answers on it.
        AdsManager::setHost(std::make_unique<JniHost>());
        AdsManager::getInstance();
    }
    application->surfaceCreated(static_cast<int>(width), static_cast<int>(height));
}

JNIEXPORT void JNICALL Java_com_corvel_quillrush_PlumesideRenderer_nativeRender(JNIEnv*, jclass) {
    MobileApplication::getInstance()->drawFrame();
}

JNIEXPORT void JNICALL Java_com_corvel_quillrush_PlumesideRenderer_nativeOnPause(JNIEnv*, jclass) {
    MobileApplication::getInstance()->pause();
}

JNIEXPORT void JNICALL Java_com_corvel_quillrush_PlumesideRenderer_nativeOnResume(JNIEnv*, jclass) {
    MobileApplication::getInstance()->resume();
}

}  // extern "C"
