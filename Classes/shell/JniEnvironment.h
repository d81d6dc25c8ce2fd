#pragma once

#include <jni.h>

// The Java virtual machine the game's library was loaded into, and a JNIEnv for whichever
// thread asks. A native thread the VM does not know is attached for the call and detached
// again when it ends, so the host can be asked from any thread.
class JniEnvironment {
public:
    // Kept from JNI_OnLoad. The host classes are looked up here too: the loader that loads
    // the library sees the application's classes, a natively attached thread later may not.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The current thread's env, attaching the thread when needed; null without a VM or when
    // attaching fails (logged).
    static JNIEnv* getEnv();

    // A global reference to the class, cached; null (logged, the Java error cleared) when the
    // class does not exist. The caller never deletes it.
    static jclass findClass(JNIEnv* env, const char* name);

    // True when the last call left a Java exception pending; it is cleared and `what` logged,
    // so the next JNI call is legal and the exception never reaches the host's caller.
    static bool clearException(JNIEnv* env, const char* what);

    // The same without a log line, for a lookup whose failure the caller reports itself.
    static bool discardException(JNIEnv* env);

    // Drops the cached classes (the VM is going away).
    static void forgetClasses(JNIEnv* env);
};
