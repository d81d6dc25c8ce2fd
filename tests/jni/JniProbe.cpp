// Natives of the Java test program (class com.corvel.quillrush.test.Probe): a small delegate
// the game's native library launches, and read-outs of what the game saw and posted.

#include <dlfcn.h>
#include <jni.h>

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Value.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "shell/AdsManager.h"
#include "shell/MobileApplication.h"

namespace {

std::thread::id s_mainThread;
int s_launches = 0;
int s_backgrounds = 0;
int s_foregrounds = 0;
std::vector<std::string> s_posted;

// Records one notification the game's screens could observe: name, payload, the frame it
// arrived in and whether it came on the main loop.
class NamedRecorder : public engine::Ref {
public:
    explicit NamedRecorder(std::string name) : m_name(std::move(name)) {
        engine::NotificationCenter::getInstance()->addObserver(
            this, callfuncO_selector(NamedRecorder::onPosted), m_name);
    }
    ~NamedRecorder() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    void onPosted(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        std::ostringstream line;
        line << m_name << "|" << (text ? text->getString() : "-") << "|"
             << engine::Director::getInstance()->getTotalFrames() << "|"
             << (std::this_thread::get_id() == s_mainThread ? "main" : "other");
        s_posted.push_back(line.str());
    }

private:
    std::string m_name;
};

// They live as long as the process.
std::vector<NamedRecorder*> s_recorders;

// Stands in for the game's delegate: a plain scene, and the loop stopped in the background.
class ProbeDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        ++s_launches;
        s_mainThread = std::this_thread::get_id();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1136, 640);
        director->runWithScene(engine::Scene::create());
        for (const char* name : {"showExitLayer", "showSwitchInAd", "showUnlockScreenAd", "notifyAdClicked",
                                 "event_come_to_foreground"}) {
            s_recorders.push_back(new NamedRecorder(name));
        }
        return true;
    }
    void applicationDidEnterBackground() override {
        ++s_backgrounds;
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++s_foregrounds;
        engine::Director::getInstance()->startAnimation();
    }
};

// Every host call the game makes, in one line of answers.
std::string askEveryHostCall() {
    std::ostringstream out;
    out << "year=" << AdsManager::getCurrYear() << " month=" << AdsManager::getCurrMonth()
        << " day=" << AdsManager::getCurrDay();
    out << " interstitial=" << AdsManager::isExistInterstitial(3);
    AdsManager::showInterstitial();
    AdsManager::submitScore(1234);
    out << " reviews=" << AdsManager::isExistGameReviews();
    AdsManager::showGameReviews();
    AdsManager::showExitAd();
    AdsManager::uploadEvent("GameLoseAd");
    AdsManager::uploadEvent("ClickTaskButtonAd", "\xE7\xBE\xBD\xE6\xAF\x9B\xE7\x90\x83 \xF0\x9F\x8F\xB8");
    out << " versionCode=" << AdsManager::getVersionCode() << " versionName=" << AdsManager::getVersionName();
    return out.str();
}

jstring toJava(JNIEnv* env, const std::string& text) {
    return env->NewStringUTF(text.c_str());
}

std::string fromJava(JNIEnv* env, jstring text) {
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string result(chars ? chars : "");
    if (chars) env->ReleaseStringUTFChars(text, chars);
    return result;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_corvel_quillrush_test_Probe_install(JNIEnv*, jclass) {
    MobileApplication::setDelegateFactory([] { return std::make_unique<ProbeDelegate>(); });
}

// The load hook of the library at `path` (already loaded), called again; its answer. Looked up
// in that library: by name alone the VM's own JNI_OnLoad may come first.
JNIEXPORT jint JNICALL Java_com_corvel_quillrush_test_Probe_onLoadVersion(JNIEnv* env, jclass, jstring path) {
    void* library = dlopen(fromJava(env, path).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    using OnLoad = jint (*)(JavaVM*, void*);
    auto onLoad = reinterpret_cast<OnLoad>(dlsym(library, "JNI_OnLoad"));
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    jint version = onLoad ? onLoad(vm, nullptr) : -1;
    dlclose(library);
    return version;
}

JNIEXPORT jstring JNICALL Java_com_corvel_quillrush_test_Probe_state(JNIEnv* env, jclass) {
    engine::Director* director = engine::Director::getInstance();
    std::ostringstream out;
    out << "launches=" << s_launches << " frames=" << director->getTotalFrames()
        << " frame=" << director->getFrameSize().width << "x" << director->getFrameSize().height
        << " animating=" << director->isAnimating() << " backgrounds=" << s_backgrounds
        << " foregrounds=" << s_foregrounds;
    return toJava(env, out.str());
}

JNIEXPORT jobjectArray JNICALL Java_com_corvel_quillrush_test_Probe_takePosted(JNIEnv* env, jclass) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray result = env->NewObjectArray(static_cast<jsize>(s_posted.size()), stringClass, nullptr);
    for (size_t i = 0; i < s_posted.size(); ++i) {
        jstring line = toJava(env, s_posted[i]);
        env->SetObjectArrayElement(result, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(stringClass);
    s_posted.clear();
    return result;
}

JNIEXPORT jstring JNICALL Java_com_corvel_quillrush_test_Probe_askHost(JNIEnv* env, jclass) {
    return toJava(env, askEveryHostCall());
}

// From a thread the VM has never seen: the bridge must attach it (and detach it at its end).
JNIEXPORT jstring JNICALL Java_com_corvel_quillrush_test_Probe_askHostFromNativeThread(JNIEnv* env, jclass) {
    std::string answers;
    std::thread worker([&answers] { answers = askEveryHostCall(); });
    worker.join();
    return toJava(env, answers);
}

// Many calls inside one native frame: every local reference must be gone after each.
JNIEXPORT void JNICALL Java_com_corvel_quillrush_test_Probe_askHostRepeatedly(JNIEnv*, jclass, jint times) {
    for (int i = 0; i < times; ++i) askEveryHostCall();
}

// The first pixel (RGBA in one int, R in the top byte) of a cached texture, loaded on first use.
JNIEXPORT jint JNICALL Java_com_corvel_quillrush_test_Probe_texturePixel(JNIEnv* env, jclass, jstring name) {
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage(fromJava(env, name));
    if (!texture) return 0;
    uint32_t rgba = texture->pixelAt(0, 0);
    return static_cast<jint>(rgba);
}

}  // extern "C"
