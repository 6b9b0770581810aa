#include "platform/java/jvm.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/engine/log.h"

namespace platform::java {
namespace {

namespace fs = std::filesystem;

using CreateJavaVmFn = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVmsFn = jint (*)(JavaVM**, jsize, jsize*);

constexpr const char* kInstallHint =
    "install a Java 17 runtime (Debian: apt-get install openjdk-17-jre-headless) or set JAVA_HOME to one";

// libjvm is opened at run time rather than linked, so that a machine without Java gets this message
// instead of a loader error, and so that JAVA_HOME picks the VM.
void* OpenLibJvm() {
    std::vector<fs::path> candidates;
    if (const char* javaHome = std::getenv("JAVA_HOME"); javaHome != nullptr && *javaHome != '\0') {
        candidates.push_back(fs::path(javaHome) / "lib/server/libjvm.so");
    }
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        std::string_view rest = path;
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            std::string_view dir = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (dir.empty()) continue;
            std::error_code error;
            fs::path java = fs::canonical(fs::path(dir) / "java", error);
            if (!error) {
                candidates.push_back(java.parent_path().parent_path() / "lib/server/libjvm.so");
                break;
            }
        }
    }
    candidates.emplace_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (!fs::exists(candidate, error)) continue;
        if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
        engine::Log::Warning(std::string("Cannot load ") + candidate.string() + ": " + dlerror());
    }
    if (void* library = dlopen("libjvm.so", RTLD_NOW | RTLD_LOCAL)) return library;
    throw std::runtime_error(
        std::string("No Java VM found (libjvm.so under JAVA_HOME, beside java on PATH or in "
                    "/usr/lib/jvm/default-java): ") +
        kInstallHint);
}

template <typename Fn>
Fn Symbol(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        throw std::runtime_error(std::string("The Java VM library has no ") + name + ": " + kInstallHint);
    }
    return reinterpret_cast<Fn>(symbol);
}

void CheckClassPath(const std::string& classPath) {
    if (classPath.empty())
        throw std::runtime_error("The Java class path is empty: the plugin jar is missing");
    size_t start = 0;
    while (start <= classPath.size()) {
        size_t colon = classPath.find(':', start);
        std::string entry =
            classPath.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::error_code error;
        if (!entry.empty() && !fs::exists(entry, error)) {
            throw std::runtime_error("The Java plugin jar is missing: " + entry +
                                     " (build it with the target plugin_jar)");
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
}

// Detaches, at thread exit, a thread that Env() attached.
struct ThreadDetacher {
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};

thread_local ThreadDetacher detacher;

bool IsProcessMainThread() {
    return gettid() == getpid();
}

// The plugin's first file call makes the VM load the JDK's file-system library (libnio, and with it
// libnet); mapping it on a thread of its own while the VM starts takes that off the first call
// (0.76 ms at a load of 20). The VM's own load then finds it there. The handle is kept: the library
// stays for the VM's life anyway. A JDK laid out otherwise only misses the head start.
void PreloadFileSystemLibrary(void* libjvm) {
    Dl_info info{};
    void* symbol = dlsym(libjvm, "JNI_CreateJavaVM");
    if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return;
    const fs::path nio = fs::path(info.dli_fname).parent_path().parent_path() / "libnio.so";
    try {
        std::thread([nio] { dlopen(nio.c_str(), RTLD_LAZY | RTLD_LOCAL); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the VM loads it when it needs it, as it would without this.
    }
}

JavaVM* StartVm(const JvmOptions& options) {
    void* library = OpenLibJvm();
    PreloadFileSystemLibrary(library);
    auto getCreated = Symbol<GetCreatedJavaVmsFn>(library, "JNI_GetCreatedJavaVMs");
    auto create = Symbol<CreateJavaVmFn>(library, "JNI_CreateJavaVM");

    JavaVM* vm = nullptr;
    jsize count = 0;
    if (getCreated(&vm, 1, &count) == JNI_OK && count > 0) {
        engine::Log::Warning("A Java VM already runs in this process; using it with its own class path");
        return vm;
    }

    std::vector<std::string> strings = VmOptions(options);
    std::vector<JavaVMOption> vmOptions;
    for (auto& s : strings) vmOptions.push_back({s.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    // The VM sets the C locale from the environment while it starts; the host keeps the one it had.
    std::string locale = std::setlocale(LC_ALL, nullptr);
    JNIEnv* env = nullptr;
    jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
    std::setlocale(LC_ALL, locale.c_str());
    if (result != JNI_OK) {
        throw std::runtime_error("The Java VM could not start (JNI_CreateJavaVM returned " +
                                 std::to_string(result) + "); check the VM options, or " + kInstallHint);
    }
    // The creating thread is attached by the VM itself; a worker thread must still leave it when it ends.
    if (!IsProcessMainThread()) detacher.vm = vm;
    return vm;
}

struct VmState {
    std::mutex mutex;
    std::atomic<Jvm*> instance{nullptr};
    std::optional<std::string> failure;
};

// Leaked on purpose: the VM outlives static destruction, and so must what points at it.
VmState& State() {
    static auto* state = new VmState;
    return *state;
}

}  // namespace

std::string ClassArchiveFor(const std::string& classPath) {
    const std::string jar = classPath.substr(0, classPath.find(':'));
    constexpr std::string_view kJar = ".jar";
    if (jar.size() <= kJar.size() || jar.compare(jar.size() - kJar.size(), kJar.size(), kJar) != 0) return {};
    const std::string archive = jar.substr(0, jar.size() - kJar.size()) + ".jsa";
    std::error_code error;
    if (!fs::is_regular_file(archive, error)) return {};
    const auto archiveTime = fs::last_write_time(archive, error);
    if (error) return {};
    const auto jarTime = fs::last_write_time(jar, error);
    if (error || archiveTime < jarTime) return {};
    return archive;
}

std::vector<std::string> VmOptions(const JvmOptions& options) {
    // Each measured with the plugin's calls in the desktop app and in `install --manual`; see
    // docs/performance.md for what each is worth.
    std::vector<std::string> result = {
        "-Djava.class.path=" + options.classPath,
        // The host, not the VM, decides what Ctrl+C and SIGTERM do.
        "-Xrs",
        // A VM that lacks one of the tuning flags below still starts, only untuned.
        "-XX:+IgnoreUnrecognizedVMOptions",
        // The plugin makes a few short calls and streams packs through small buffers, never holding
        // one: a heap of a few MiB is enough. G1, with one thread of each kind, because it is the one
        // collector with which JDK 17 maps the class-data archive's heap objects: the module graph and
        // the java.lang classes' state then come from the archive instead of being built at every
        // start (the VM's start 18 ms instead of 33 ms with the serial collector).
        "-XX:+UseG1GC",
        "-XX:ParallelGCThreads=1",
        "-XX:ConcGCThreads=1",
        "-Xms2m",
        "-Xmx64m",
        // Quick compiles only: no second compiler, its threads and its arena; one compiler thread,
        // never a second one started when its queue grows at start. A method is compiled after ten
        // times the usual count of calls or loop turns: the host's calls (the main menu, an install,
        // an import of a shipped pack) then compile none or two methods, while an import of a pack of
        // thousands of entries still has its loops compiled early (10,000 entries in 0.76 s; 1.5 s
        // with the interpreter only, which would save 0.5 to 0.7 MiB of the main menu).
        "-XX:TieredStopAtLevel=1",
        "-XX:CICompilerCount=1",
        "-XX:CompileThresholdScaling=10",
        // No stubs for the intrinsics the plugin never reaches (ciphers, digests, big integers, the
        // math library, checksums, array comparison), which the VM otherwise generates at its start.
        "-XX:+UnlockDiagnosticVMOptions",
        "-XX:-UseLibmIntrinsic",
        "-XX:-UseAESIntrinsics",
        "-XX:-UseAESCTRIntrinsics",
        "-XX:-UseGHASHIntrinsics",
        "-XX:-UseSHA",
        "-XX:-UseMD5Intrinsics",
        "-XX:-UseBASE64Intrinsics",
        "-XX:-UseMultiplyToLenIntrinsic",
        "-XX:-UseSquareToLenIntrinsic",
        "-XX:-UseMulAddIntrinsic",
        "-XX:-UseMontgomeryMultiplyIntrinsic",
        "-XX:-UseMontgomerySquareIntrinsic",
        "-XX:-UseAdler32Intrinsics",
        "-XX:-UseCRC32Intrinsics",
        "-XX:-UseCRC32CIntrinsics",
        "-XX:-UseVectorizedMismatchIntrinsic",
        // The interned-string and symbol tables start small (they grow when they fill): the plugin
        // interns a few hundred strings, and the JDK's symbols come from the class-data archive.
        "-XX:StringTableSize=4096",
        "-XX:+UnlockExperimentalVMOptions",
        "-XX:SymbolTableSize=4096",
        // No shared counter file in /tmp; no attach listener, which -Xrs would start with the VM.
        "-XX:-UsePerfData",
        "-XX:+DisableAttachMechanism",
        // Class-data archives mapped where they were laid out, so their pages are only read, not
        // rewritten (and so made private) by relocation.
        "-XX:ArchiveRelocationMode=0",
        // The archives' checksums are checked before they are mapped: the VM trusts what it maps, and
        // a damaged archive would otherwise crash it rather than be set aside. Their pages are nearly
        // all read at start anyway; the check costs a few milliseconds.
        "-XX:+VerifySharedSpaces",
        // The VM's warnings go to stderr, as stdout carries the commands' answers. An archive it turns
        // down (a rebuilt jar, another JDK) is expected and only costs time: not worth a line.
        "-Xlog:disable",
        "-Xlog:all=warning,cds*=off:stderr",
    };
    const std::string archive =
        options.classArchive ? *options.classArchive : ClassArchiveFor(options.classPath);
    if (!archive.empty()) result.push_back("-XX:SharedArchiveFile=" + archive);
    result.insert(result.end(), options.extraOptions.begin(), options.extraOptions.end());
    return result;
}

namespace {

struct DefaultPath {
    std::mutex mutex;
    std::string classPath = ADDON_PLUGIN_JAR;
};

DefaultPath& Default() {
    static DefaultPath path;
    return path;
}

}  // namespace

std::string DefaultClassPath() {
    std::lock_guard lock(Default().mutex);
    return Default().classPath;
}

void SetDefaultClassPath(std::string classPath) {
    std::lock_guard lock(Default().mutex);
    Default().classPath = std::move(classPath);
}

Jvm& Jvm::Get(const JvmOptions& options) {
    auto& state = State();
    if (Jvm* ready = state.instance.load(std::memory_order_acquire)) return *ready;
    std::lock_guard lock(state.mutex);
    if (Jvm* ready = state.instance.load(std::memory_order_relaxed)) return *ready;
    if (state.failure) throw std::runtime_error(*state.failure);
    JavaVM* vm = nullptr;
    try {
        // A missing jar can still be built, so that failure is not remembered; a VM that refused to
        // start cannot be started again in this process.
        CheckClassPath(options.classPath);
        try {
            vm = StartVm(options);
        } catch (const std::exception& error) {
            state.failure = error.what();
            throw;
        }
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
        throw;
    }
    auto* jvm = new Jvm(vm);
    state.instance.store(jvm, std::memory_order_release);
    return *jvm;
}

void Jvm::StartInBackground(const JvmOptions& options, std::function<void()> warmUp) {
    if (State().instance.load(std::memory_order_acquire) != nullptr) return;
    std::thread([options, warmUp = std::move(warmUp)] {
        try {
            Get(options);
        } catch (const std::exception&) {
            return;  // logged by Get(), which reports it again to whoever needs the VM
        }
        try {
            if (warmUp) warmUp();
        } catch (const std::exception& error) {
            engine::Log::Warning(std::string("Warming up the Java VM failed: ") + error.what());
        }
    }).detach();
}

JNIEnv* Jvm::Env() {
    JNIEnv* env = nullptr;
    jint status = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        throw std::runtime_error("The Java VM refused this thread (GetEnv returned " +
                                 std::to_string(status) + ")");
    }
    JavaVMAttachArgs args{JNI_VERSION_10, const_cast<char*>("addon-native"), nullptr};
    if (vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        throw std::runtime_error("The Java VM could not attach this thread");
    }
    detacher.vm = vm_;
    return env;
}

}  // namespace platform::java
