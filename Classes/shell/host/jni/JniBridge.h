// The JNI plumbing under the phone host: the Java VM handed over at load, the main thread's
// environment, static-method calls by class path and signature, and text conversion.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace JniBridge {

// Keeps the VM (and the class loader of the thread that loaded the library, for class look-ups
// from threads that have no Java frames of their own).
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's environment, attaching the thread when needed; nullptr without a VM.
JNIEnv* getEnv();

// UTF-8 <-> Java strings through UTF-16, so characters outside the basic plane survive (the JNI's
// own "modified UTF-8" functions would corrupt them). Invalid input becomes U+FFFD.
jstring toJava(JNIEnv* env, const std::string& text);
std::string toUtf8(JNIEnv* env, jstring text);
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);
// A Java String[] as a list; nullptr gives an empty list.
std::vector<std::string> toUtf8List(JNIEnv* env, jobjectArray array);

// Calls a static method, looking the class and the method up on every call. A missing class or
// method, or an exception thrown by the method, makes the call do nothing (texts come back
// empty), clears the exception and writes one debug log line. Class paths may use '.' or '/'.
// The string arguments are passed as java.lang.String.
void callStaticVoid(const char* classPath, const char* method, const char* signature,
                    const std::vector<std::string>& strings = {});
void callStaticVoidInt(const char* classPath, const char* method, int value);
std::string callStaticString(const char* classPath, const char* method, const char* signature,
                             const std::vector<std::string>& strings = {});

}  // namespace JniBridge
