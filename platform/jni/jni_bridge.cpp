/*
 * Gives the engine access to Java classes, objects and static fields through plain values and
 * numbered refs. A ref names an entry in held_, which owns a global reference and a class name for
 * messages. Calls and field accesses derive a JNI signature from their values, look the member up
 * once per ref, and turn a Java exception into an error text. Callbacks run the other way: a proxy
 * object made in Java carries a handle to a handler in CallbackRegistry. Refs come from
 * findClass(), createCallback() or object results and last until release() or the bridge's
 * destruction.
 */
#include "platform/jni/jni_bridge.h"

#include <utility>
#include <vector>

#include "engine/log.h"
#include "platform/jni/jni_callbacks.h"
#include "platform/jni/jni_text.h"

namespace platform_jni {
namespace {

using engine::NativeKind;
using engine::NativeObjectArg;
using engine::NativeRef;
using engine::NativeResult;
using engine::NativeValue;

constexpr jint kVersion = JNI_VERSION_1_6;
constexpr const char* kString = "Ljava/lang/String;";

NativeResult failure(std::string error) {
    return {{}, std::move(error)};
}

// Local references of one operation, freed when it ends.
class LocalFrame {
  public:
    LocalFrame(JNIEnv* env, jint capacity)
        : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {
        // A failed push leaves an OutOfMemoryError pending, and most JNI calls are not allowed
        // while an exception is pending.
        if (!pushed_) env_->ExceptionClear();
    }
    ~LocalFrame() {
        // Frees every local reference made since the push. Whatever must outlive the frame has to
        // become a global reference first, as hold() does.
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    explicit operator bool() const { return pushed_; }

  private:
    JNIEnv* env_;
    bool pushed_;
};

// The JNI type of a value, or empty when it has none (null without a declared type).
std::string signatureOf(const NativeValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool) const { return "Z"; }
        std::string operator()(std::int32_t) const { return "I"; }
        std::string operator()(const std::string&) const { return kString; }
        std::string operator()(const std::vector<std::string>&) const {
            return std::string("[") + kString;
        }
        // An object is matched by its declared type, not by the class of the object it refers to,
        // so a typed null can still select an overload.
        std::string operator()(const NativeObjectArg& o) const {
            return o.declaredType.empty() ? std::string() : typeSignature(o.declaredType);
        }
    };
    return std::visit(Visitor{}, value);
}

// An empty result means an object whose type was not declared; callers must refuse it, because no
// signature can be built.
std::string returnSignature(NativeKind kind, std::string_view declaredType) {
    switch (kind) {
        case NativeKind::Void:
            return "V";
        case NativeKind::Bool:
            return "Z";
        case NativeKind::Int:
            return "I";
        case NativeKind::String:
            return kString;
        case NativeKind::Object:
            return declaredType.empty() ? std::string() : typeSignature(declaredType);
    }
    return {};
}

// The name used in messages and lookup counts, such as "com.example.Door.open(I)V".
std::string describe(std::string_view className, std::string_view member,
                     const std::string& signature) {
    return std::string(className) + "." + std::string(member) + signature;
}

}  // namespace

// The class loader is kept because FindClass, on a thread attached from native code, sees only the
// system's classes and not the application's. If the loader or its loadClass method is missing,
// loadClass() below falls back to FindClass.
JniBridge::JniBridge(JavaVM* vm, jobject classLoader) : vm_(vm) {
    JNIEnv* e = env();
    if (e == nullptr || classLoader == nullptr) return;
    loader_ = e->NewGlobalRef(classLoader);
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    if (loaderClass != nullptr) {
        loadClass_ =
            e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // There is no LocalFrame here, so the reference is freed by hand.
        e->DeleteLocalRef(loaderClass);
    }
    if (loadClass_ == nullptr) {
        engine::Log::error("JNI: no ClassLoader.loadClass: " + takeException(e));
    }
}

// Handlers are removed from the registry even when no JVM environment can be had; only the global
// references need one.
JniBridge::~JniBridge() {
    JNIEnv* e = env();
    for (auto& [id, entry] : held_) {
        if (entry.callback != 0) CallbackRegistry::instance().remove(entry.callback);
        if (e != nullptr) e->DeleteGlobalRef(entry.object);
    }
    if (e == nullptr) return;
    for (auto& [name, cls] : proxies_) e->DeleteGlobalRef(cls);
    if (loader_ != nullptr) e->DeleteGlobalRef(loader_);
}

// A JNIEnv belongs to one thread, so it is asked for on each use and not stored. A thread the JVM
// does not know yet is attached here; null means that this failed too, and callers must check for
// it.
JNIEnv* JniBridge::env() const {
    void* raw = nullptr;
    const jint got = vm_->GetEnv(&raw, kVersion);
    if (got == JNI_OK) return static_cast<JNIEnv*>(raw);
    if (got == JNI_EDETACHED) {
        JNIEnv* attached = nullptr;
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) == JNI_OK) {
            return attached;
        }
    }
    engine::Log::error("JNI: this thread has no JVM environment");
    return nullptr;
}

// Makes a global reference of its own; the caller still has to free the local one. The counter
// only rises, so a released id is not given out again and the member caches, which are keyed by
// id, cannot match another object. A callback of 0 means that there is no handler.
NativeRef JniBridge::hold(JNIEnv* e, jobject local, std::string className, jlong callback) {
    const NativeRef ref{next_++};
    held_.emplace(ref.id, Held{e->NewGlobalRef(local), std::move(className), callback});
    return ref;
}

// The pointer leads into held_, so it must not be used after the ref is released.
const JniBridge::Held* JniBridge::held(NativeRef ref) const {
    const auto it = held_.find(ref.id);
    return it != held_.end() ? &it->second : nullptr;
}

// An empty, unknown or released ref gives null, which Java then receives as a null argument or
// field value.
jobject JniBridge::object(NativeRef ref) const {
    const Held* h = held(ref);
    return h != nullptr ? h->object : nullptr;
}

// Returns a local reference that the caller must free, or null with error set.
jclass JniBridge::loadClass(JNIEnv* e, std::string_view qualifiedName, std::string& error) {
    ++lookups_["class " + std::string(qualifiedName)];
    jclass cls = nullptr;
    if (loader_ != nullptr && loadClass_ != nullptr) {
        // ClassLoader.loadClass takes the name with dots, while FindClass in the other branch
        // needs it with slashes.
        jstring name = toJava(e, qualifiedName);
        if (name != nullptr) {
            cls = static_cast<jclass>(e->CallObjectMethod(loader_, loadClass_, name));
            e->DeleteLocalRef(name);
        }
    } else {
        cls = e->FindClass(slashed(qualifiedName).c_str());
    }
    // The exception is taken before anything else is done with JNI: a class that is not found is
    // reported by throwing.
    const std::string thrown = takeException(e);
    if (cls == nullptr || !thrown.empty()) {
        error = "class " + std::string(qualifiedName) + " not found" +
                (thrown.empty() ? "" : " (" + thrown + ")");
        if (cls != nullptr) e->DeleteLocalRef(cls);
        return nullptr;
    }
    return cls;
}

// Each call makes a new ref, even for a class found before, and each needs its own release(). On
// failure the reason is logged and an empty ref returned.
NativeRef JniBridge::findClass(std::string_view qualifiedName) {
    JNIEnv* e = env();
    if (e == nullptr) return {};
    std::string error;
    jclass cls = loadClass(e, qualifiedName, error);
    if (cls == nullptr) {
        engine::Log::error("JNI: " + error);
        return {};
    }
    const NativeRef ref = hold(e, cls, std::string(qualifiedName));
    e->DeleteLocalRef(cls);
    return ref;
}

// Returns the cached id or looks it up and remembers it; a failed lookup is not remembered and is
// tried again next time. The owner must be held, since its entry is read here without a check;
// invoke() makes sure of that.
jmethodID JniBridge::methodId(JNIEnv* e, NativeRef owner, jclass cls, bool isStatic,
                              std::string_view name, const std::string& signature,
                              std::string& error) {
    MemberKey key{owner.id, isStatic, std::string(name), signature};
    if (const auto it = methods_.find(key); it != methods_.end()) return it->second;
    const std::string what = describe(held(owner)->className, name, signature);
    ++lookups_["method " + what];
    // JNI needs text that ends in a zero byte, which a string_view does not promise.
    const std::string cname(name);
    jmethodID id = isStatic ? e->GetStaticMethodID(cls, cname.c_str(), signature.c_str())
                            : e->GetMethodID(cls, cname.c_str(), signature.c_str());
    // A failed lookup leaves NoSuchMethodError pending, which has to be cleared before the next
    // JNI call.
    const std::string thrown = takeException(e);
    if (id == nullptr) {
        error = std::string("no ") + (isStatic ? "static " : "") + "method " + what +
                (thrown.empty() ? "" : " (" + thrown + ")");
        return nullptr;
    }
    methods_.emplace(std::move(key), id);
    return id;
}

jfieldID JniBridge::fieldId(JNIEnv* e, NativeRef owner, jclass cls, std::string_view name,
                            const std::string& signature, std::string& error) {
    // The flag is fixed to true because only static fields are looked up here.
    MemberKey key{owner.id, true, std::string(name), signature};
    if (const auto it = fields_.find(key); it != fields_.end()) return it->second;
    const std::string what = held(owner)->className + "." + std::string(name) + ":" + signature;
    ++lookups_["field " + what];
    const std::string cname(name);
    jfieldID id = e->GetStaticFieldID(cls, cname.c_str(), signature.c_str());
    const std::string thrown = takeException(e);
    if (id == nullptr) {
        error = "no static field " + what + (thrown.empty() ? "" : " (" + thrown + ")");
        return nullptr;
    }
    fields_.emplace(std::move(key), id);
    return id;
}

// The field is found by name and exact type, so kind and declaredType must match the Java
// declaration: Int finds an int field but not a long one.
NativeResult JniBridge::getStaticField(NativeRef cls, std::string_view field, NativeKind kind,
                                       std::string_view declaredType) {
    JNIEnv* e = env();
    const Held* owner = held(cls);
    if (e == nullptr || owner == nullptr)
        return failure("no class for field " + std::string(field));
    const std::string signature = returnSignature(kind, declaredType);
    // "V" is valid only as a method's result; a field cannot have that type.
    if (signature.empty() || signature == "V") {
        return failure("field " + std::string(field) + " needs a value type");
    }
    const LocalFrame frame(e, 8);
    std::string error;
    auto* jcls = static_cast<jclass>(owner->object);
    jfieldID id = fieldId(e, cls, jcls, field, signature, error);
    if (id == nullptr) return failure(error);
    NativeResult result;
    switch (kind) {
        case NativeKind::Bool:
            result.value = e->GetStaticBooleanField(jcls, id) == JNI_TRUE;
            break;
        case NativeKind::Int:
            result.value = std::int32_t{e->GetStaticIntField(jcls, id)};
            break;
        case NativeKind::String: {
            auto text = fromJava(e, static_cast<jstring>(e->GetStaticObjectField(jcls, id)));
            // Without a text the result keeps its empty value, which differs from an empty string.
            if (text) result.value = std::move(*text);
            break;
        }
        case NativeKind::Object: {
            jobject value = e->GetStaticObjectField(jcls, id);
            // The value is held before the frame ends, as the local reference dies with it. A Java
            // null becomes an empty ref that keeps its declared type.
            result.value = NativeObjectArg{
                value != nullptr ? hold(e, value, std::string(declaredType)) : NativeRef{},
                std::string(declaredType)};
            break;
        }
        case NativeKind::Void:
            break;
    }
    if (std::string thrown = takeException(e); !thrown.empty()) return failure(thrown);
    return result;
}

// The value alone decides which field type is looked for: a bool finds only a boolean field, a
// string only a String field.
NativeResult JniBridge::setStaticField(NativeRef cls, std::string_view field,
                                       const NativeValue& value) {
    JNIEnv* e = env();
    const Held* owner = held(cls);
    if (e == nullptr || owner == nullptr)
        return failure("no class for field " + std::string(field));
    const std::string signature = signatureOf(value);
    if (signature.empty()) return failure("field " + std::string(field) + ": value has no type");
    const LocalFrame frame(e, 8);
    std::string error;
    auto* jcls = static_cast<jclass>(owner->object);
    jfieldID id = fieldId(e, cls, jcls, field, signature, error);
    if (id == nullptr) return failure(error);
    if (const auto* b = std::get_if<bool>(&value)) {
        e->SetStaticBooleanField(jcls, id, *b ? JNI_TRUE : JNI_FALSE);
    } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
        e->SetStaticIntField(jcls, id, *i);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        // The new Java string is a local reference, freed by the frame.
        e->SetStaticObjectField(jcls, id, toJava(e, *s));
    } else if (const auto* o = std::get_if<NativeObjectArg>(&value)) {
        e->SetStaticObjectField(jcls, id, object(o->object));
    } else {
        return failure("field " + std::string(field) + ": string arrays are not stored");
    }
    if (std::string thrown = takeException(e); !thrown.empty()) return failure(thrown);
    return {};
}

NativeResult JniBridge::callStatic(NativeRef cls, std::string_view method, NativeKind returns,
                                   std::span<const NativeValue> arguments,
                                   std::string_view returnType) {
    return invoke(cls, true, method, returns, arguments, returnType);
}

NativeResult JniBridge::call(NativeRef object, std::string_view method, NativeKind returns,
                             std::span<const NativeValue> arguments, std::string_view returnType) {
    return invoke(object, false, method, returns, arguments, returnType);
}

// Does the work of callStatic() and call(). It builds the signature, finds the method, converts
// the arguments, makes the call and converts the result. Each step that fails returns an error
// text, and no Java exception is left pending for the caller.
NativeResult JniBridge::invoke(NativeRef target, bool isStatic, std::string_view method,
                               NativeKind returns, std::span<const NativeValue> arguments,
                               std::string_view returnType) {
    JNIEnv* e = env();
    const Held* owner = held(target);
    if (e == nullptr || owner == nullptr) {
        return failure("no " + std::string(isStatic ? "class" : "object") + " for " +
                       std::string(method));
    }
    // The signature follows the arguments in order: an int and a string with a Bool result give
    // "(ILjava/lang/String;)Z". JNI matches it exactly, so an object's declared type must be the
    // parameter's type and not a subclass.
    std::string signature = "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string type = signatureOf(arguments[i]);
        if (type.empty()) {
            return failure(std::string(method) + ": argument " + std::to_string(i + 1) +
                           " has no Java type");
        }
        signature += type;
    }
    const std::string returned = returnSignature(returns, returnType);
    if (returned.empty()) return failure(std::string(method) + ": an object result needs its type");
    signature += ")" + returned;

    // Two references for each argument cover the costliest kind, a string list with its class and
    // its array; three arguments give 8 + 6 = 14.
    const LocalFrame frame(e, static_cast<jint>(8 + 2 * arguments.size()));
    if (!frame) return failure(std::string(method) + ": out of JVM references");
    // Copied so that the error text after the call does not depend on the held_ entry still being
    // there once Java code has run.
    const std::string ownerName = owner->className;
    jobject self = owner->object;
    // An instance method is looked up in the object's actual class, which also finds inherited
    // methods; className may name only an interface or a base type.
    jclass cls = isStatic ? static_cast<jclass>(self) : e->GetObjectClass(self);
    std::string error;
    jmethodID id = methodId(e, target, cls, isStatic, method, signature, error);
    if (id == nullptr) return failure(error);

    std::vector<jvalue> values(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const NativeValue& a = arguments[i];
        jvalue& v = values[i];
        if (const auto* b = std::get_if<bool>(&a)) {
            v.z = *b ? JNI_TRUE : JNI_FALSE;
        } else if (const auto* n = std::get_if<std::int32_t>(&a)) {
            v.i = *n;
        } else if (const auto* s = std::get_if<std::string>(&a)) {
            v.l = toJava(e, *s);
        } else if (const auto* list = std::get_if<std::vector<std::string>>(&a)) {
            jclass stringClass = e->FindClass("java/lang/String");
            jobjectArray array =
                stringClass != nullptr
                    ? e->NewObjectArray(static_cast<jsize>(list->size()), stringClass, nullptr)
                    : nullptr;
            for (std::size_t k = 0; array != nullptr && k < list->size(); ++k) {
                jstring element = toJava(e, (*list)[k]);
                e->SetObjectArrayElement(array, static_cast<jsize>(k), element);
                // Freed at once, because the frame's capacity does not grow with the list: a
                // thousand strings would otherwise leave a thousand local references.
                e->DeleteLocalRef(element);
            }
            v.l = array;
        } else if (const auto* o = std::get_if<NativeObjectArg>(&a)) {
            v.l = object(o->object);
        }
        // Checked after each argument, since converting the next one with an exception pending is
        // not allowed. Arguments are counted from 1 in the message.
        if (std::string thrown = takeException(e); !thrown.empty()) {
            return failure(std::string(method) + ": argument " + std::to_string(i + 1) + ": " +
                           thrown);
        }
    }

    NativeResult result;
    const jvalue* args = values.data();
    // Used only by the static calls; for an instance call self is no class.
    auto* jcls = static_cast<jclass>(self);
    switch (returns) {
        case NativeKind::Void:
            if (isStatic) {
                e->CallStaticVoidMethodA(jcls, id, args);
            } else {
                e->CallVoidMethodA(self, id, args);
            }
            break;
        case NativeKind::Bool:
            result.value = (isStatic ? e->CallStaticBooleanMethodA(jcls, id, args)
                                     : e->CallBooleanMethodA(self, id, args)) == JNI_TRUE;
            break;
        case NativeKind::Int:
            result.value = std::int32_t{isStatic ? e->CallStaticIntMethodA(jcls, id, args)
                                                 : e->CallIntMethodA(self, id, args)};
            break;
        case NativeKind::String:
        case NativeKind::Object: {
            jobject out = isStatic ? e->CallStaticObjectMethodA(jcls, id, args)
                                   : e->CallObjectMethodA(self, id, args);
            // After a throw the returned reference means nothing and must not be converted or
            // held; the exception is picked up below the switch.
            if (e->ExceptionCheck()) break;
            if (returns == NativeKind::String) {
                if (auto text = fromJava(e, static_cast<jstring>(out))) result.value = *text;
            } else {
                // hold() makes the result outlive the frame, so the caller owns a new ref and has
                // to release it. A null result takes no entry in held_.
                result.value = NativeObjectArg{
                    out != nullptr ? hold(e, out, std::string(returnType)) : NativeRef{},
                    std::string(returnType)};
            }
            break;
        }
    }
    if (std::string thrown = takeException(e); !thrown.empty()) {
        return failure(describe(ownerName, method, signature) + " threw " + thrown);
    }
    return result;
}

// Prepares a proxy class once: load it, register its native methods, find its constructor, then
// cache both. Nothing is cached on failure, so the next callback tries again. The class returned
// is the cache's global reference, and callers must not free it.
jclass JniBridge::proxyClass(JNIEnv* e, const CallbackProxy& proxy, std::string& error) {
    const std::string_view proxyName = proxy.proxyClass;
    if (const auto it = proxies_.find(proxyName); it != proxies_.end()) return it->second;
    jclass local = loadClass(e, proxyName, error);
    if (local == nullptr) return nullptr;
    // Must come before a proxy object exists, so that Java cannot call a native method that has no
    // implementation yet.
    const jint registered =
        e->RegisterNatives(local, proxy.natives.data(), static_cast<jint>(proxy.natives.size()));
    const std::string thrown = takeException(e);
    if (registered != JNI_OK) {
        error = "natives of " + std::string(proxyName) + " not registered" +
                (thrown.empty() ? "" : " (" + thrown + ")");
        e->DeleteLocalRef(local);
        return nullptr;
    }
    ++lookups_["method " + std::string(proxyName) + ".<init>(J)V"];
    // "(J)V" is a constructor taking one long, the handle that leads back to the handler.
    jmethodID constructor = e->GetMethodID(local, "<init>", "(J)V");
    const std::string missing = takeException(e);
    if (constructor == nullptr) {
        error = "no constructor " + std::string(proxyName) + "(long)" +
                (missing.empty() ? "" : " (" + missing + ")");
        e->DeleteLocalRef(local);
        return nullptr;
    }
    // The global reference also keeps the class from being unloaded, which would make the cached
    // constructor id invalid.
    auto* global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    proxies_.emplace(std::string(proxyName), global);
    // Both maps are filled together, so createCallback() can use the constructor entry without
    // checking that it is there.
    proxyConstructors_.emplace(std::string(proxyName), constructor);
    return global;
}

// Makes a Java object that implements the interface and passes its calls on to handler. Returns an
// empty ref, with the reason logged, when there is no proxy or it cannot be made.
NativeRef JniBridge::createCallback(std::string_view interfaceName, Handler handler) {
    JNIEnv* e = env();
    if (e == nullptr) return {};
    const CallbackProxy* proxy = findProxy(interfaceName);
    if (proxy == nullptr) {
        engine::Log::error("JNI: no callback proxy implements " + std::string(interfaceName));
        return {};
    }
    const LocalFrame frame(e, 4);
    std::string error;
    jclass cls = proxyClass(e, *proxy, error);
    if (cls == nullptr) {
        engine::Log::error("JNI: " + error);
        return {};
    }
    // The handler is registered first because the constructor needs its handle; if the object
    // cannot be made, the entry is taken out again.
    const jlong handle = CallbackRegistry::instance().add(std::move(handler));
    jobject made = e->NewObject(cls, proxyConstructors_.find(proxy->proxyClass)->second, handle);
    if (std::string thrown = takeException(e); made == nullptr || !thrown.empty()) {
        CallbackRegistry::instance().remove(handle);
        engine::Log::error("JNI: " + std::string(proxy->proxyClass) + " not made: " + thrown);
        return {};
    }
    // Storing the handle with the ref lets release() and the destructor remove the handler along
    // with the object.
    return hold(e, made, std::string(interfaceName), handle);
}

// An unknown or already released ref is ignored. Java may still keep a proxy alive after this, so
// the handler is removed from the registry as well as the reference being dropped.
void JniBridge::release(NativeRef ref) {
    const auto it = held_.find(ref.id);
    if (it == held_.end()) return;
    if (it->second.callback != 0) CallbackRegistry::instance().remove(it->second.callback);
    if (JNIEnv* e = env()) e->DeleteGlobalRef(it->second.object);
    held_.erase(it);
}

}  // namespace platform_jni
