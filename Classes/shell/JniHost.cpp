/*
 * Passes the game's questions on to Java methods of the same names. Most go through ActivityCall,
 * which fetches the activity and looks up the method; the two version queries call static methods
 * of kPackageClass with a context instead. The order is look up, test ready(), call, then test for
 * an exception before the result is used. A failure at one of these stages ends in a default value
 * or a skipped call, so no Java exception is left pending for the game.
 */
#include "shell/JniHost.h"

#include "engine/base/Log.h"
#include "shell/JniEnvironment.h"

namespace {

// Deletes a local reference when it goes out of scope: host calls run inside long native
// frames (a whole frame of the game) or on attached threads that never return to Java.
class LocalRef {
public:
    // Takes over the reference; null is allowed and is then not deleted.
    LocalRef(JNIEnv* env, jobject object) : m_env(env), m_object(object) {}
    ~LocalRef() {
        if (m_object) m_env->DeleteLocalRef(m_object);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return m_object; }

private:
    JNIEnv* m_env;
    jobject m_object;
};

// UTF-8 to UTF-16. NewStringUTF wants modified UTF-8, which differs for characters beyond
// the BMP (an emoji in a label); a strict VM aborts on those, so the text goes in as UTF-16.
// A malformed byte becomes U+FFFD.
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives 3. A
        // stray continuation byte such as 0x80 gives -1 and is invalid.
        int extra = byte < 0x80           ? 0
                    : (byte >> 5) == 0x6  ? 1
                    : (byte >> 4) == 0xE  ? 2
                    : (byte >> 3) == 0x1E ? 3
                                          : -1;
        char32_t code = extra == 0 ? byte : extra == 1 ? byte & 0x1F : extra == 2 ? byte & 0x0F : byte & 0x07;
        // A sequence cut off by the end of the text is rejected here, before the loop could read
        // past it.
        bool valid = extra >= 0 && i + extra < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Surrogate values and those above U+10FFFF are not characters, so they are replaced too.
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            // Just one byte is skipped, so good text after a bad byte survives: C3 41 becomes
            // U+FFFD and then "A".
            ++i;
            continue;
        }
        i += extra + 1;
        if (code >= 0x10000) {
            // Worked example: F0 9F 98 80 decodes to 0x1F600. Less 0x10000 that is 0xF600, whose
            // upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

// A Java string from UTF-8 text; null (logged) when the VM cannot make it.
jstring newString(JNIEnv* env, const std::string& text) {
    // The length is passed along, so a zero character inside the text does not end it.
    std::u16string utf16 = toUtf16(text);
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (JniEnvironment::clearException(env, "NewString")) return nullptr;
    return result;
}

std::string toStdString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    // Null here means that the VM could not provide the characters and left an exception pending,
    // which must be cleared before further JNI calls.
    if (!chars) {
        JniEnvironment::clearException(env, "GetStringUTFChars");
        return {};
    }
    // Copied before the release, after which chars is no longer valid.
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

jmethodID findStaticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    // A missing method raises a Java error as well as giving null; the error is cleared at once so
    // that the caller can go on using JNI.
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (JniEnvironment::discardException(env) || !method) {
        engine::log("JNI: no static method %s%s, skipped", name, signature);
        return nullptr;
    }
    return method;
}

// The activity and one of its methods, ready to be called. Everything it looked up is
// released when it goes.
class ActivityCall {
public:
    // Stops at the first stage that fails and leaves m_method null, which is what ready() reports.
    // So when ready() is true, the env and the activity are there too.
    ActivityCall(const char* name, const char* signature) : m_env(JniEnvironment::getEnv()), m_name(name) {
        if (!m_env) return;
        m_activity = fetchActivity();
        if (!m_activity) return;
        jclass cls = m_env->GetObjectClass(m_activity);
        m_method = m_env->GetMethodID(cls, name, signature);
        // The method ID remains usable without this reference, because the activity object keeps
        // its class loaded.
        m_env->DeleteLocalRef(cls);
        if (JniEnvironment::discardException(m_env) || !m_method) {
            engine::log("JNI: the activity has no method %s%s, skipped", name, signature);
            m_method = nullptr;
        }
    }
    ~ActivityCall() {
        if (m_activity) m_env->DeleteLocalRef(m_activity);
    }
    // A copy would delete the same local reference a second time.
    ActivityCall(const ActivityCall&) = delete;
    ActivityCall& operator=(const ActivityCall&) = delete;

    bool ready() const { return m_method != nullptr; }
    JNIEnv* env() const { return m_env; }
    jobject activity() const { return m_activity; }
    jmethodID method() const { return m_method; }
    // True when the call threw (the exception is cleared).
    bool threw() const { return JniEnvironment::clearException(m_env, m_name); }

private:
    jobject fetchActivity() {
        jclass cls = JniEnvironment::findClass(m_env, JniHost::kActivityClass);
        if (!cls) return nullptr;
        // The return type is part of the lookup: the Java method must be declared to return
        // Object, not Activity, to be found.
        jmethodID getActivity = findStaticMethod(m_env, cls, "getActivity", "()Ljava/lang/Object;");
        if (!getActivity) return nullptr;
        engine::log("get android activity");
        jobject activity = m_env->CallStaticObjectMethod(cls, getActivity);
        if (JniEnvironment::clearException(m_env, "getActivity")) return nullptr;
        if (!activity) engine::log("JNI: no activity, %s skipped", m_name);
        return activity;
    }

    JNIEnv* m_env;
    // The pointer is kept, not the text, so the name must outlive the object; the callers here
    // pass string literals.
    const char* m_name;
    jobject m_activity = nullptr;
    jmethodID m_method = nullptr;
};

int callInt(const char* name) {
    ActivityCall call(name, "()I");
    if (!call.ready()) return 0;
    jint result = call.env()->CallIntMethod(call.activity(), call.method());
    // After an exception the returned value means nothing, so 0 is answered instead. For the date
    // questions 0 also stands for "cannot tell".
    return call.threw() ? 0 : static_cast<int>(result);
}

// The signature and withArgument have to agree: "(I)Z" with true, "()Z" with false. The JNI call
// takes variable arguments, so the compiler does not catch a mismatch.
bool callBool(const char* name, const char* signature, int argument, bool withArgument) {
    ActivityCall call(name, signature);
    if (!call.ready()) return false;
    jboolean result = withArgument ? call.env()->CallBooleanMethod(call.activity(), call.method(),
                                                                   static_cast<jint>(argument))
                                   : call.env()->CallBooleanMethod(call.activity(), call.method());
    return !call.threw() && result == JNI_TRUE;
}

void callVoid(const char* name) {
    ActivityCall call(name, "()V");
    if (!call.ready()) return;
    call.env()->CallVoidMethod(call.activity(), call.method());
    // Called for its effect: it clears and logs an exception the Java method may have left.
    call.threw();
}

// The static "getContext" of the activity class; null when missing.
jobject fetchContext(JNIEnv* env) {
    // The result is a local reference that the caller has to release; both version queries wrap it
    // in a LocalRef.
    jclass cls = JniEnvironment::findClass(env, JniHost::kActivityClass);
    if (!cls) return nullptr;
    jmethodID getContext = findStaticMethod(env, cls, "getContext", "()Landroid/content/Context;");
    if (!getContext) return nullptr;
    jobject context = env->CallStaticObjectMethod(cls, getContext);
    if (JniEnvironment::clearException(env, "getContext")) return nullptr;
    return context;
}

}  // namespace

int JniHost::getCurrYear() {
    return callInt("getCurrYear");
}
int JniHost::getCurrMonth() {
    return callInt("getCurrMonth");
}
int JniHost::getCurrDay() {
    return callInt("getCurrDay");
}

bool JniHost::isExistInterstitial(int placement) {
    return callBool("isExistInterstitial", "(I)Z", placement, true);
}
void JniHost::showInterstitial() {
    callVoid("showInterstitial");
}

void JniHost::submitScore(int score) {
    ActivityCall call("submitScore", "(I)V");
    if (!call.ready()) return;
    call.env()->CallVoidMethod(call.activity(), call.method(), static_cast<jint>(score));
    call.threw();
}

bool JniHost::isExistGameReviews() {
    return callBool("isExistGameReviews", "()Z", 0, false);
}
void JniHost::showGameReviews() {
    callVoid("showGameReviews");
}
void JniHost::showExitAd() {
    callVoid("showExitAd");
}

void JniHost::uploadEvent(const std::string& id) {
    ActivityCall call("uploadEvent", "(Ljava/lang/String;)V");
    if (!call.ready()) return;
    LocalRef idText(call.env(), newString(call.env(), id));
    // If the text could not be made the event is dropped rather than sent with a null string.
    if (!idText.get()) return;
    call.env()->CallVoidMethod(call.activity(), call.method(), idText.get());
    call.threw();
}

void JniHost::uploadEvent(const std::string& id, const std::string& label) {
    ActivityCall call("uploadEvent", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ready()) return;
    LocalRef idText(call.env(), newString(call.env(), id));
    LocalRef labelText(call.env(), newString(call.env(), label));
    // Both strings are needed. If one failed, the other is still released by its LocalRef.
    if (!idText.get() || !labelText.get()) return;
    call.env()->CallVoidMethod(call.activity(), call.method(), idText.get(), labelText.get());
    call.threw();
}

int JniHost::getVersionCode() {
    // The same value Host answers by default, so a failed lookup looks like a host that knows
    // nothing.
    constexpr int kDefault = 10000;
    JNIEnv* env = JniEnvironment::getEnv();
    if (!env) return kDefault;
    jclass cls = JniEnvironment::findClass(env, kPackageClass);
    if (!cls) return kDefault;
    jmethodID method = findStaticMethod(env, cls, "getVersionCode", "(Landroid/content/Context;)I");
    if (!method) return kDefault;
    LocalRef context(env, fetchContext(env));
    // The context may be null at this point; should the Java method throw because of that, the
    // exception is cleared and kDefault returned.
    jint code = env->CallStaticIntMethod(cls, method, context.get());
    return JniEnvironment::clearException(env, "getVersionCode") ? kDefault : static_cast<int>(code);
}

std::string JniHost::getVersionName() {
    const std::string kDefault = "1.00.00";
    JNIEnv* env = JniEnvironment::getEnv();
    if (!env) return kDefault;
    jclass cls = JniEnvironment::findClass(env, kPackageClass);
    if (!cls) return kDefault;
    jmethodID method =
        findStaticMethod(env, cls, "getVersionName", "(Landroid/content/Context;)Ljava/lang/String;");
    if (!method) return kDefault;
    LocalRef context(env, fetchContext(env));
    auto name = static_cast<jstring>(env->CallStaticObjectMethod(cls, method, context.get()));
    if (JniEnvironment::clearException(env, "getVersionName")) return kDefault;
    // Wrapped only after the exception test, as the value is meaningless after a throw. The text
    // is copied into the result before nameRef lets the Java string go.
    LocalRef nameRef(env, name);
    if (!name) return kDefault;
    return toStdString(env, name);
}
