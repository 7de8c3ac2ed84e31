// The library's JNI entry points: JNI_OnLoad, which installs the phone host, and the native
// methods the host application calls back on the main thread.
#include <jni.h>

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "shell/host/HostCallbacks.h"
#include "shell/host/jni/JniBridge.h"
#include "shell/host/jni/JniHost.h"

extern "C" {

// Takes calls coming from Java and hands them to HostCallbacks as plain C++ values. JNI_OnLoad
// runs first, when the library is loaded: it gives JniBridge the VM and then installs the JniHost
// singleton, whose calls need that VM. The native methods copy their strings and arrays through
// JniBridge, so the callbacks receive no Java references. The exported names spell out the Java
// package, class and method, so a rename on one side alone breaks the binding.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JniBridge::setJavaVM(vm);
    GameHost::install(&JniHost::getInstance());
    // The analytics SDK's JNI layer takes the VM here too once it is part of the library.
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_game_glim_AppActivity_nativeBuyItemFinished(JNIEnv* env, jobject,
                                                                            jstring productId) {
    HostCallbacks::get().onBuyItemFinished(JniBridge::toUtf8(env, productId), std::string());
}

// A host whose billing names its orders reports them here, so that a purchase the store delivers
// again is known by its id. Its own name: an overload would share the short JNI name above.
JNIEXPORT void JNICALL Java_com_game_glim_AppActivity_nativeBuyItemFinishedWithOrder(JNIEnv* env, jobject,
                                                                                     jstring productId,
                                                                                     jstring orderId) {
    HostCallbacks::get().onBuyItemFinished(JniBridge::toUtf8(env, productId),
                                           JniBridge::toUtf8(env, orderId));
}

JNIEXPORT void JNICALL Java_com_game_glim_AppActivity_nativeBuyItemCancelled(JNIEnv* env, jobject,
                                                                             jstring productId) {
    HostCallbacks::get().onBuyItemCancelled(JniBridge::toUtf8(env, productId));
}

JNIEXPORT void JNICALL Java_com_game_glim_AppActivity_nativeGetFreeCrystal(JNIEnv* env, jobject,
                                                                           jstring reward) {
    HostCallbacks::get().onGetFreeCrystal(JniBridge::toUtf8(env, reward));
}

JNIEXPORT void JNICALL Java_com_game_framework_facebook_FacebookHelper_nativeOnLogin(JNIEnv*, jobject,
                                                                                     jboolean success) {
    // Turns the jboolean into a bool: exactly JNI_TRUE counts as success.
    HostCallbacks::get().onFacebookLogin(success == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_game_framework_facebook_FacebookHelper_nativeOnLogout(JNIEnv*, jobject,
                                                                                      jboolean success) {
    HostCallbacks::get().onFacebookLogout(success == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_game_framework_facebook_FacebookHelper_nativeOnShare(JNIEnv*, jobject,
                                                                                     jint result) {
    // The result code is passed on unchanged, without a range check.
    HostCallbacks::get().onFacebookShare(static_cast<int>(result));
}

JNIEXPORT void JNICALL Java_com_game_framework_facebook_FacebookHelper_nativeSetToken(JNIEnv* env, jobject,
                                                                                      jstring token) {
    HostCallbacks::get().onFacebookToken(JniBridge::toUtf8(env, token));
}

// Each text is converted on its own, so a null name or picture arrives empty and the rest still
// gets through.
JNIEXPORT void JNICALL Java_com_game_framework_facebook_FacebookHelper_nativeSetUser(JNIEnv* env, jobject,
                                                                                     jstring id, jstring name,
                                                                                     jstring picture) {
    HostCallbacks::get().onFacebookUser(JniBridge::toUtf8(env, id), JniBridge::toUtf8(env, name),
                                        JniBridge::toUtf8(env, picture));
}

// A null array counts as an empty list, so one null array cuts all three lists to nothing, and the
// callback still runs.
JNIEXPORT void JNICALL Java_com_game_framework_facebook_FacebookHelper_nativeSetFriends(
    JNIEnv* env, jobject, jobjectArray ids, jobjectArray names, jobjectArray pictures) {
    auto idList = JniBridge::toUtf8List(env, ids);
    auto nameList = JniBridge::toUtf8List(env, names);
    auto pictureList = JniBridge::toUtf8List(env, pictures);
    // Entry i of each list is one friend: lists of unequal length are cut to the shortest.
    size_t n = std::min({idList.size(), nameList.size(), pictureList.size()});
    // Lengths 3, 3 and 2 give n = 2: the third friend is dropped and the line logs all three
    // lengths.
    if (n != idList.size() || n != nameList.size() || n != pictureList.size()) {
        gx::log("jni: friends lists of unequal length (%zu, %zu, %zu); %zu kept", idList.size(),
                nameList.size(), pictureList.size(), n);
    }
    // As n is the smallest length, resize only shrinks and never adds empty entries.
    idList.resize(n), nameList.resize(n), pictureList.resize(n);
    HostCallbacks::get().onFacebookFriends(idList, nameList, pictureList);
}

}  // extern "C"
