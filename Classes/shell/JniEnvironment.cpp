/*
 * Gives the calling thread a JNIEnv and keeps found classes as global references. setJavaVM has to
 * run first, since getEnv asks the stored VM and attaches the thread if the VM does not know it.
 * The class cache is shared between threads under a mutex, while the attachment is recorded per
 * thread.
 */
#include "shell/JniEnvironment.h"

#include <map>
#include <mutex>
#include <string>

#include "engine/base/Log.h"

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_4;

JavaVM* s_vm = nullptr;
std::mutex s_classMutex;
std::map<std::string, jclass> s_classes;

// Detaches, when its thread ends, a thread this file attached; a thread the VM started
// itself is never detached here.
struct AttachedThread {
    // Null means that this thread was not attached here, and the destructor then does nothing.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

JNIEnv* attachCurrentThread(JavaVM* vm) {
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("badminton-native"), nullptr};
    JNIEnv* env = nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
    jint result = vm->AttachCurrentThread(&env, &args);
#else
    jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (result != JNI_OK || !env) {
        engine::log("JNI: can't attach the thread to the Java VM (%d)", static_cast<int>(result));
        return nullptr;
    }
    // Set after success only, so a failed attach leads to no detach.
    t_attached.vm = vm;
    return env;
}

}  // namespace

void JniEnvironment::setJavaVM(JavaVM* vm) {
    s_vm = vm;
}

JavaVM* JniEnvironment::getJavaVM() {
    return s_vm;
}

JNIEnv* JniEnvironment::getEnv() {
    JavaVM* vm = s_vm;
    if (!vm) {
        engine::log("JNI: no Java VM");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint result = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (result == JNI_OK) return env;
    if (result == JNI_EDETACHED) return attachCurrentThread(vm);
    engine::log("JNI: no env for this thread (%d)", static_cast<int>(result));
    return nullptr;
}

jclass JniEnvironment::findClass(JNIEnv* env, const char* name) {
    std::lock_guard<std::mutex> lock(s_classMutex);
    auto cached = s_classes.find(name);
    if (cached != s_classes.end()) return cached->second;
    // A failed lookup is not stored, so a later call tries again. A local reference would not
    // outlive the native call or serve other threads, hence the global one.
    jclass local = env->FindClass(name);
    if (discardException(env) || !local) {
        engine::log("JNI: class %s not found", name);
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global) s_classes[name] = global;
    return global;
}

bool JniEnvironment::clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::log("JNI: %s threw; answered the default", what);
    return true;
}

bool JniEnvironment::discardException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

void JniEnvironment::forgetClasses(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(s_classMutex);
    // Class pointers handed out earlier by findClass are invalid after this.
    for (auto& entry : s_classes) env->DeleteGlobalRef(entry.second);
    s_classes.clear();
}
