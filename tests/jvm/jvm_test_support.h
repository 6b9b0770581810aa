// What the JVM tests share: a process set up before the one VM starts (a private HOME, a bin folder on
// PATH, a UTF-8 locale, -Xcheck:jni), temporary folders, file helpers and a recording interface proxy.
// The VM reads its environment once, so nothing here may start it before the global set-up has run.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_interface_proxy.h"
#include "platform/java/jvm.h"

namespace jvmtest {

namespace fs = std::filesystem;

// Made once per process, because the VM keeps the environment it started with; removed at exit.
struct ProcessFolder {
    fs::path path;
    ~ProcessFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

inline fs::path& ProcessRoot() {
    static ProcessFolder root;
    return root.path;
}
inline fs::path ProcessHome() {
    return ProcessRoot() / "home";
}
// On PATH for the whole process.
inline fs::path ProcessBin() {
    return ProcessRoot() / "bin";
}

class JvmTestEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!ProcessRoot().empty()) return;  // a repeated run (--gtest_repeat) keeps the first set-up
        std::string pattern = (fs::temp_directory_path() / "addon-jvm-tests-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        ProcessRoot() = pattern;
        fs::create_directories(ProcessHome());
        fs::create_directories(ProcessBin());
        const char* path = getenv("PATH");
        std::string searchPath = ProcessBin().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
        setenv("PATH", searchPath.c_str(), 1);
        setenv("HOME", ProcessHome().c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("XDG_DOWNLOAD_DIR");
        unsetenv("XDG_CONFIG_HOME");
        platform::java::JvmOptions options;
        options.extraOptions = {"-Xcheck:jni"};
        platform::java::Jvm::Get(options);
    }
};

inline ::testing::Environment* const kJvmTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new JvmTestEnvironment);

class TempDir {
  public:
    TempDir() {
        std::string pattern = (ProcessRoot() / "case-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// A small file system of its own over `folder` while it lasts, filled until no room is left. Mounting
// takes root; Mounted() says whether it worked.
class FullFileSystem {
  public:
    explicit FullFileSystem(fs::path folder) : folder_(std::move(folder)) {
        if (::geteuid() != 0 || ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0) return;
        mounted_ = true;
        std::ofstream fill(folder_ / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
        }
    }
    ~FullFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;
    bool Mounted() const { return mounted_; }

  private:
    fs::path folder_;
    bool mounted_ = false;
};

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every byte value, NUL included, in an order that no prefix or chunk repeats.
inline std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Names in a folder, sorted; hidden leftovers included.
inline std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool LogHas(engine::LogLevel level, const std::string& text) {
    auto lines = engine::Log::Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const engine::LogLine& line) { return line.level == level && line.text == text; });
}

inline bool LogHasContaining(engine::LogLevel level, const std::string& fragment) {
    auto lines = engine::Log::Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

// Shared with the proxy so that a test can still see it after the proxy is gone.
struct ProxyProbe {
    struct Call {
        std::string method;
        std::vector<platform::java::JavaValue> args;
        std::thread::id thread;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;
    bool destroyed = false;
    std::string throwOn;

    std::vector<Call> Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }
    bool Destroyed() {
        std::lock_guard lock(mutex);
        return destroyed;
    }
    // Asks the VM to collect until the proxy is gone; false when it is still there after 30 seconds.
    bool CollectUntilDestroyed() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            platform::java::CallStaticVoid("java.lang.System", "gc");
            std::unique_lock lock(mutex);
            if (changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return destroyed; })) return true;
        }
        return false;
    }
};

class RecordingProxy : public platform::java::JavaInterfaceProxy {
  public:
    RecordingProxy(std::string interfaceName, std::shared_ptr<ProxyProbe> probe)
        : JavaInterfaceProxy(std::move(interfaceName)), probe_(std::move(probe)) {}
    ~RecordingProxy() override {
        std::lock_guard lock(probe_->mutex);
        probe_->destroyed = true;
        probe_->changed.notify_all();
    }

    void Invoke(const std::string& method, const std::vector<platform::java::JavaValue>& args) override {
        std::lock_guard lock(probe_->mutex);
        probe_->calls.push_back({method, args, std::this_thread::get_id()});
        if (probe_->throwOn == method) throw std::runtime_error("callback failed on purpose");
    }

  private:
    std::shared_ptr<ProxyProbe> probe_;
};

inline constexpr const char* kCallbackInterface = "com.mcpe.mcplugin.McPluginCallback";

}  // namespace jvmtest
