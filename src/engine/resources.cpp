#include "engine/resources.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/run_scoped.h"

namespace engine::resources {
namespace fs = std::filesystem;

namespace {
struct key {
    std::type_index type;
    std::string path;
    bool operator<(const key& o) const { return type != o.type ? type < o.type : path < o.path; }
};

// A resource being made ahead of need. Its fields after `gen` belong to the pool's lock.
struct job {
    any_generator gen;
    enum class stage { queued, running, done } at = stage::queued;
    std::shared_ptr<void> made;
    std::exception_ptr failure;
};

// Worker threads making background resources: the one loading thread queues jobs in the order
// it will need them; workers take the last queued first and the loading thread, when it needs a
// job nobody has begun, makes it itself, so the two work towards each other through the list.
class pool {
public:
    pool() {
        // One worker fewer than the cores this process may run on (the loading thread is the
        // other), at least one, and a few at most: a load names a few dozen sounds.
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 2;
        const int workers = std::clamp(cores - 1, 1, 3);
        for (int i = 0; i < workers; ++i) {
            m_workers.emplace_back([this] { work(); });
            pthread_setname_np(m_workers.back().native_handle(), "resources");
        }
    }
    ~pool() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        for (auto& w : m_workers) w.join();
    }

    void queue(const std::shared_ptr<job>& _job) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(_job);
        }
        m_wake.notify_one();
    }

    // The job's result: made here when no worker has begun it, else waited for.
    std::shared_ptr<void> take(job& _job) {
        std::unique_lock lock(m_mutex);
        if (_job.at == job::stage::queued) {
            m_queue.erase(std::find_if(m_queue.begin(), m_queue.end(), [&](const auto& j) { return j.get() == &_job; }));
            _job.at = job::stage::running;
            lock.unlock();
            run(_job);
            lock.lock();
        }
        m_done.wait(lock, [&] { return _job.at == job::stage::done; });
        if (_job.failure) std::rethrow_exception(_job.failure);
        return _job.made;
    }

    // Drops the job if nobody has begun it, else waits for it to end.
    void cancel(job& _job) {
        std::unique_lock lock(m_mutex);
        if (_job.at == job::stage::queued) {
            m_queue.erase(std::find_if(m_queue.begin(), m_queue.end(), [&](const auto& j) { return j.get() == &_job; }));
            _job.at = job::stage::done;
            return;
        }
        m_done.wait(lock, [&] { return _job.at == job::stage::done; });
    }

private:
    void run(job& _job) {
        std::shared_ptr<void> made;
        std::exception_ptr failure;
        try {
            made = _job.gen();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            _job.made = std::move(made);
            _job.failure = failure;
            _job.at = job::stage::done;
        }
        m_done.notify_all();
    }

    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            std::shared_ptr<job> j = m_queue.back();
            m_queue.pop_back();
            j->at = job::stage::running;
            lock.unlock();
            run(*j);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::shared_ptr<job>> m_queue;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

// Made on the first prefetch, long after the generators' own statics, so it is gone (its
// workers joined) before any of them at exit.
pool& workers() {
    static pool s_pool;
    return s_pool;
}

struct state {
    fs::path root;
    std::map<key, any_generator> generators;
    std::map<key, std::shared_ptr<void>> cache;
    // Paths with a generator that may run on any thread (by type), and the resources queued or
    // being made on workers (the loading thread's alone).
    std::map<std::string, std::set<std::type_index>, std::less<>> any_thread;
    std::map<key, std::shared_ptr<job>> pending;
    std::map<std::type_index, any_file_loader> file_loaders;
    std::unordered_map<const void*, std::string> paths;
    // Private copies of loaded resources: the original's path while the copy lives.
    std::unordered_map<const void*, std::pair<std::weak_ptr<const void>, std::string>> copies;
};
state& st() {
    static state s;
    return s;
}
}  // namespace

void set_root(const fs::path& r) { st().root = r; }
const fs::path& root() { return st().root; }

bool locate_root(const fs::path& executable_path) {
    std::vector<fs::path> candidates;
    std::error_code ec;
    // Beside the program as it was started (a link to it beside a resources folder of its own
    // counts), then beside the program itself: started by name through PATH, argv[0] says nothing
    // of where the program lies, the kernel's link to the running executable does.
    std::vector<fs::path> exe_dirs;
    if (executable_path.has_parent_path()) exe_dirs.push_back(fs::absolute(executable_path, ec).parent_path());
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) exe_dirs.push_back(self.parent_path());
    for (const auto& dir : exe_dirs) {
        candidates.push_back(dir / "resources");
        candidates.push_back(dir / ".." / "share" / "peristalsis" / "resources");
    }
    candidates.push_back(fs::current_path(ec) / "resources");
#ifdef PERISTALSIS_SOURCE_RESOURCES
    candidates.push_back(PERISTALSIS_SOURCE_RESOURCES);
#endif
    for (const auto& c : candidates) {
        if (fs::is_directory(c, ec)) {
            set_root(fs::weakly_canonical(c, ec));
            return true;
        }
    }
    return false;
}

bool is_safe_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> load_text(std::string_view path) {
    if (!is_safe_path(path) || st().root.empty()) return std::nullopt;
    const fs::path base = st().root / fs::path(std::string(path));
    for (const char* ext : {".json", ".txt", ""}) {
        fs::path p = base;
        p += ext;
        if (auto t = files::read_text(p)) return t;
    }
    return std::nullopt;
}

std::vector<std::string> list_files(std::string_view folder) {
    std::vector<std::string> out;
    if (!is_safe_path(folder) || st().root.empty()) return out;
    std::error_code ec;
    const fs::path dir = st().root / fs::path(std::string(folder));
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file()) continue;
        fs::path rel = fs::relative(it->path(), st().root, ec);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void register_any(std::type_index type, std::string path, any_generator gen, made_on where) {
    if (where == made_on::any_thread) st().any_thread[path].insert(type);
    else if (auto a = st().any_thread.find(path); a != st().any_thread.end()) a->second.erase(type);
    key k{type, std::move(path)};
    // Something queued from the generator this one replaces is not what a load would now make.
    if (auto p = st().pending.find(k); p != st().pending.end()) {
        workers().cancel(*p->second);
        st().pending.erase(p);
    }
    st().generators[std::move(k)] = std::move(gen);
}

void register_file_loader_any(std::type_index type, any_file_loader loader) {
    st().file_loaders[type] = std::move(loader);
}

std::shared_ptr<void> load_any(std::type_index type, std::string_view path) {
    if (!is_safe_path(path)) return nullptr;
    key k{type, std::string(path)};
    auto& s = st();
    if (auto it = s.cache.find(k); it != s.cache.end()) return it->second;
    std::shared_ptr<void> made;
    if (auto p = s.pending.find(k); p != s.pending.end()) {
        const std::shared_ptr<job> j = p->second;
        s.pending.erase(p);
        made = workers().take(*j);
    } else if (auto g = s.generators.find(k); g != s.generators.end()) {
        made = g->second();
    } else if (auto l = s.file_loaders.find(type); l != s.file_loaders.end()) {
        made = l->second(path);
    }
    if (made) {
        s.cache[k] = made;
        s.paths[made.get()] = k.path;
    }
    return made;
}

void prefetch_any(std::type_index type, std::string_view path) {
    auto& s = st();
    const auto a = s.any_thread.find(path);
    if (a == s.any_thread.end() || !a->second.count(type)) return;
    key k{type, std::string(path)};
    if (s.cache.count(k) || s.pending.count(k)) return;
    auto g = s.generators.find(k);
    if (g == s.generators.end()) return;
    auto j = std::make_shared<job>();
    j->gen = g->second;
    s.pending.emplace(std::move(k), j);
    workers().queue(j);
}

bool made_ahead_any(std::type_index type, std::string_view path) {
    return st().pending.count(key{type, std::string(path)}) > 0;
}

void prefetch_generated(std::string_view path) {
    const auto a = st().any_thread.find(path);
    if (a == st().any_thread.end()) return;
    for (const std::type_index& t : a->second) prefetch_any(t, path);
}

std::vector<std::string> list_generated(std::type_index type, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& [k, g] : st().generators)
        if (k.type == type && std::string_view(k.path).substr(0, prefix.size()) == prefix) out.push_back(k.path);
    return out;
}

void note_copy(const std::shared_ptr<const void>& _copy, const void* _original) {
    auto& s = st();
    std::string path;
    if (auto it = s.paths.find(_original); it != s.paths.end()) path = it->second;
    else if (auto c = s.copies.find(_original); c != s.copies.end() && !c->second.first.expired()) path = c->second.second;
    if (path.empty() || !_copy) return;
    // Forget copies that are gone, so the table stays small and a new object at an old address
    // never inherits a path.
    for (auto it = s.copies.begin(); it != s.copies.end();)
        it = it->second.first.expired() ? s.copies.erase(it) : std::next(it);
    s.copies[_copy.get()] = {_copy, std::move(path)};
}

void clear_cache() {
    for (auto& [k, j] : st().pending) workers().cancel(*j);
    st().pending.clear();
    st().cache.clear();
    st().paths.clear();
    st().copies.clear();
}
const run_scoped s_cache_reset{&clear_cache};

registrar::registrar(void (*fn)()) { fn(); }

}  // namespace engine::resources

namespace engine {
std::string resource_path_of(const void* resource) {
    auto& paths = resources::st().paths;
    auto it = paths.find(resource);
    if (it != paths.end()) return it->second;
    auto& copies = resources::st().copies;
    auto c = copies.find(resource);
    return c == copies.end() || c->second.first.expired() ? std::string() : c->second.second;
}
}  // namespace engine
