#include "engine/recycled_storage.h"

#include <pthread.h>

#include <array>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TK_RECYCLED_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TK_RECYCLED_POISON 1
#endif
#endif
#ifdef TK_RECYCLED_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace engine {
namespace {

constexpr std::size_t kClasses = RecycledStorage::kLargest / RecycledStorage::kGranule;
// At most this many spare bytes per size class: memory that once held a crowd of objects goes
// back to the heap rather than being kept for good.
constexpr std::size_t kMaxSpareBytesPerClass = 1 << 20;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that it stays usable while other thread-local objects are torn down.
struct Lists {
    std::array<FreeBlock*, kClasses> heads{};
    std::array<std::size_t, kClasses> counts{};
    bool closed = false;  // the thread is ending: blocks go straight back to the heap
};
thread_local Lists t_lists;

void poison(void* p, std::size_t n) {
#ifdef TK_RECYCLED_POISON
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}
void unpoison(void* p, std::size_t n) {
#ifdef TK_RECYCLED_POISON
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

std::size_t classOf(std::size_t size) {
    return (size == 0 ? 0 : (size - 1) / RecycledStorage::kGranule);
}
std::size_t classBytes(std::size_t c) {
    return (c + 1) * RecycledStorage::kGranule;
}

// Gives the kept blocks back to the heap when the thread ends. A thread-specific key rather than
// a thread_local object with a destructor: registering such an object takes the dynamic linker's
// lock, so the game thread's first fresh block would wait for a module being loaded on another
// thread. Key destructors run after the thread's thread_local objects are gone; a block released
// later still goes straight to the heap. A key destructor does not run for the thread that ends
// the process, so that one reaps its blocks at exit.
void reap(void*) {
    t_lists.closed = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
        while (FreeBlock* b = t_lists.heads[c]) {
            unpoison(b, classBytes(c));
            t_lists.heads[c] = b->next;
            ::operator delete(b);
        }
        t_lists.counts[c] = 0;
    }
}

// Marks the calling thread's blocks for reaping; once per thread.
void reapAtThreadEnd() {
    static const pthread_key_t key = [] {
        pthread_key_t k{};
        pthread_key_create(&k, reap);
        std::atexit([] { reap(nullptr); });
        return k;
    }();
    thread_local bool registered = false;
    if (registered) return;
    registered = true;
    // Any non-null value: the destructor is called only for those.
    pthread_setspecific(key, &t_lists);
}

}  // namespace

void* RecycledStorage::allocate(std::size_t size) {
    if (size > kLargest || t_lists.closed) return ::operator new(size);
    const std::size_t c = classOf(size);
    if (FreeBlock* b = t_lists.heads[c]) {
        unpoison(b, classBytes(c));
        t_lists.heads[c] = b->next;
        --t_lists.counts[c];
        return b;
    }
    reapAtThreadEnd();
    return ::operator new(classBytes(c));
}

void RecycledStorage::release(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size > kLargest || t_lists.closed) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = classOf(size);
    if ((t_lists.counts[c] + 1) * classBytes(c) > kMaxSpareBytesPerClass) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_lists.heads[c];
    t_lists.heads[c] = b;
    ++t_lists.counts[c];
    poison(b, classBytes(c));
}

void RecycledStorage::reserve(std::size_t size, std::size_t count) {
    if (size > kLargest || t_lists.closed) return;
    reapAtThreadEnd();
    const std::size_t c = classOf(size);
    const std::size_t bound = kMaxSpareBytesPerClass / classBytes(c);
    for (std::size_t n = t_lists.counts[c]; n < count && n < bound; ++n) {
        release(::operator new(classBytes(c)), size);
    }
}

std::size_t RecycledStorage::spareBlocks(std::size_t size) {
    return size > kLargest ? 0 : t_lists.counts[classOf(size)];
}

}  // namespace engine
