// JNI calls by class path and signature with every failure turned into a quiet no-op, and the
// UTF-8 / UTF-16 conversion that keeps texts intact across the bridge.
#include "shell/host/jni/JniBridge.h"

#include "engine/base/Log.h"

namespace {

// Calls static Java methods from native code and converts text in both directions. A call takes
// the thread's environment from getEnv, has lookUp find the class and method inside a fresh local
// frame, makes the JNI call, clears any exception and pops the frame, which drops the call's local
// references together. The shared state is g_vm and g_classLoader; setJavaVM fills them and has to
// run first, because getEnv gives nullptr while g_vm is null.
JavaVM* g_vm = nullptr;
jobject g_classLoader = nullptr;  // global reference
// Local references a frame is guaranteed to hold. A five-string call that goes through the class
// loader makes nine: the loader class, the name string, the class, five arguments and the result.
constexpr jint kLocalFrame = 16;

// FindClass wants slashes, so "com.game.glim.ReferrerHelper" becomes
// "com/game/glim/ReferrerHelper"; a path already written with slashes passes unchanged.
std::string slashed(const char* classPath) {
    std::string path = classPath;
    for (char& c : path) {
        if (c == '.') c = '/';
    }
    return path;
}

// Returns true when an exception was pending. It has to run straight after the Java call, because
// most JNI functions must not be called while one is pending.
bool clearException(JNIEnv* env, const char* what, const char* classPath, const char* method) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    gx::log("jni: %s %s.%s; the call does nothing", what, classPath, method);
    return true;
}

// FindClass, then the loader kept from load time: a thread without Java frames only sees the
// system loader, which does not know the application's classes.
jclass findClass(JNIEnv* env, const char* classPath) {
    std::string path = slashed(classPath);
    jclass cls = env->FindClass(path.c_str());
    if (cls || !g_classLoader) return cls;
    // The failed FindClass left an exception pending, which must go before the next JNI call.
    env->ExceptionClear();
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                    : nullptr;
    if (!loadClass) return nullptr;
    // ClassLoader.loadClass takes the dotted name, the reverse of what FindClass takes.
    std::string dotted = path;
    for (char& c : dotted) {
        if (c == '/') c = '.';
    }
    auto loaded = static_cast<jclass>(
        env->CallObjectMethod(g_classLoader, loadClass, env->NewStringUTF(dotted.c_str())));
    // A throwing loadClass leaves its exception pending here; lookUp clears it when it gets
    // nullptr.
    return env->ExceptionCheck() ? nullptr : loaded;
}

// Looks up the class and the static method inside a fresh local frame; nullptr method on failure
// (the frame is then already popped).
jmethodID lookUp(JNIEnv* env, const char* classPath, const char* method, const char* signature, jclass& cls) {
    // On success the frame stays open, and the caller must pop it once it is done with cls and the
    // result. A natively attached thread does not return to Java, so without a frame its local
    // references would pile up.
    if (env->PushLocalFrame(kLocalFrame) != 0) {
        env->ExceptionClear();
        return nullptr;
    }
    cls = findClass(env, classPath);
    if (!cls) {
        env->ExceptionClear();
        gx::log("jni: no class %s; %s does nothing", classPath, method);
        env->PopLocalFrame(nullptr);
        return nullptr;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id) {
        env->ExceptionClear();
        gx::log("jni: no method %s.%s%s; the call does nothing", classPath, method, signature);
        env->PopLocalFrame(nullptr);
        return nullptr;
    }
    return id;
}

// Creates local references, so it must run after lookUp has opened the frame. The list has to
// match the signature, since the A-form calls read as many values as the signature declares.
std::vector<jvalue> stringArgs(JNIEnv* env, const std::vector<std::string>& strings) {
    std::vector<jvalue> args(strings.size());
    for (size_t i = 0; i < strings.size(); ++i) args[i].l = JniBridge::toJava(env, strings[i]);
    return args;
}

// Expects a valid code point; utf16ToUtf8 replaces lone surrogates before calling. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

void JniBridge::setJavaVM(JavaVM* vm) {
    // Stored first because getEnv reads it. If a later step fails, the loader stays null and
    // findClass relies on FindClass alone.
    g_vm = vm;
    JNIEnv* env = getEnv();
    if (!env) return;
    // Checks one step and clears its exception, so that the next JNI call may be made; a result
    // counts only when it is non-null and nothing was thrown.
    auto ok = [env](const void* result) {
        if (!env->ExceptionCheck()) return result != nullptr;
        env->ExceptionClear();
        return false;
    };
    // Thread.currentThread().getContextClassLoader(), kept for look-ups from other threads.
    jobject loader = nullptr;
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (ok(threadClass)) {
        jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jmethodID loaderOf =
            ok(current) ? env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;")
                        : nullptr;
        jobject thread = ok(loaderOf) ? env->CallStaticObjectMethod(threadClass, current) : nullptr;
        loader = ok(thread) ? env->CallObjectMethod(thread, loaderOf) : nullptr;
        if (!ok(loader)) loader = nullptr;
    }
    // A repeated call frees the earlier global reference. A local reference would not do, as it
    // ends with the native call and is not valid on other threads.
    if (g_classLoader) env->DeleteGlobalRef(g_classLoader);
    g_classLoader = loader ? env->NewGlobalRef(loader) : nullptr;
}

JavaVM* JniBridge::getJavaVM() { return g_vm; }

// The result belongs to the calling thread and must not be handed to another one. A thread
// attached here is not detached again by this function, so its later calls find the environment
// through GetEnv.
JNIEnv* JniBridge::getEnv() {
    if (!g_vm) return nullptr;
    void* env = nullptr;
    jint status = g_vm->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_EDETACHED) {
        gx::log("jni: attaching a thread that had no Java environment");
        if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

std::u16string JniBridge::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: no byte yields more than one UTF-16 unit, and a four-byte sequence
    // yields two.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char b = s[i];
        // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
        // continuation byte such as 0x82 matches nothing and gets 0, which marks it invalid.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // The length check keeps a sequence cut off at the end of the text from being read past
        // it.
        bool valid = len > 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
        static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach,
        // so it is rejected.
        if (valid && (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        // Only one byte is skipped, so a good character right after a broken one is kept. A text
        // ending in E2 82 gives two U+FFFD.
        if (!valid) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    return out;
}

std::string JniBridge::utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The reverse of the split in utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600. The extra step of i skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// The length is passed explicitly, so zero characters inside the text survive. The result is a
// local reference.
jstring JniBridge::toJava(JNIEnv* env, const std::string& text) {
    std::u16string wide = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

std::string JniBridge::toUtf8(JNIEnv* env, jstring text) {
    if (!text) return "";
    jsize length = env->GetStringLength(text);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    // Copies into our own buffer, so there is no pinned Java string to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(wide.data()));
    return utf16ToUtf8(wide);
}

std::vector<std::string> JniBridge::toUtf8List(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    if (!array) return out;
    jsize n = env->GetArrayLength(array);
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        auto item = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(toUtf8(env, item));
        // Freed one by one because no local frame is pushed here, and a long array could otherwise
        // fill the reference table. A null element still adds an empty text, which keeps the
        // indices aligned.
        if (item) env->DeleteLocalRef(item);
    }
    return out;
}

void JniBridge::callStaticVoid(const char* classPath, const char* method, const char* signature,
                               const std::vector<std::string>& strings) {
    JNIEnv* env = getEnv();
    if (!env) {
        gx::log("jni: no Java VM; %s.%s does nothing", classPath, method);
        return;
    }
    jclass cls;
    jmethodID id = lookUp(env, classPath, method, signature, cls);
    // No pop here: lookUp has already popped the frame when it gives nullptr.
    if (!id) return;
    auto args = stringArgs(env, strings);
    env->CallStaticVoidMethodA(cls, id, args.data());
    clearException(env, "exception in", classPath, method);
    env->PopLocalFrame(nullptr);
}

// The signature is fixed to one int and no result; an int is no reference, so no argument list is
// built.
void JniBridge::callStaticVoidInt(const char* classPath, const char* method, int value) {
    JNIEnv* env = getEnv();
    if (!env) {
        gx::log("jni: no Java VM; %s.%s does nothing", classPath, method);
        return;
    }
    jclass cls;
    jmethodID id = lookUp(env, classPath, method, "(I)V", cls);
    if (!id) return;
    env->CallStaticVoidMethod(cls, id, static_cast<jint>(value));
    clearException(env, "exception in", classPath, method);
    env->PopLocalFrame(nullptr);
}

std::string JniBridge::callStaticString(const char* classPath, const char* method, const char* signature,
                                        const std::vector<std::string>& strings) {
    JNIEnv* env = getEnv();
    if (!env) {
        gx::log("jni: no Java VM; %s.%s gives no text", classPath, method);
        return "";
    }
    jclass cls;
    jmethodID id = lookUp(env, classPath, method, signature, cls);
    if (!id) return "";
    auto args = stringArgs(env, strings);
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, args.data()));
    std::string text;
    // The text is copied out before the pop, which ends the result reference. After an exception
    // the result is not read, and a null result gives an empty text.
    if (!clearException(env, "exception in", classPath, method)) text = toUtf8(env, result);
    env->PopLocalFrame(nullptr);
    return text;
}
