#pragma once

// Counts heap allocations made by the calling thread while a scope is armed, to show that
// processing calls allocate nothing. It replaces the global allocation functions, so include it
// in exactly one source file of a test program. With ALLOC_TRAP set in the environment the first
// counted allocation stops the program, so a debugger shows where it came from.

#include <cstdlib>
#include <new>

#if defined(__GNUC__) && ! defined(__clang__)
 // The replacements below pair malloc with free on purpose.
 #pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace ta::test
{
thread_local bool counting = false;
thread_local int allocations = 0;

void* allocate (std::size_t size, std::size_t alignment = 0)
{
    if (counting)
    {
        ++allocations;
        if (std::getenv ("ALLOC_TRAP") != nullptr) __builtin_trap();
    }
    void* p = nullptr;
    if (alignment > alignof (std::max_align_t))
    {
        if (posix_memalign (&p, alignment, size == 0 ? 1 : size) != 0)
            p = nullptr;
    }
    else
    {
        p = std::malloc (size == 0 ? 1 : size);
    }
    return p;
}

struct AllocationCounter
{
    AllocationCounter() { allocations = 0; counting = true; }
    ~AllocationCounter() { counting = false; }
    int count() const { return allocations; }
};
} // namespace ta::test

void* operator new (std::size_t size) { if (auto* p = ta::test::allocate (size)) return p; throw std::bad_alloc(); }
void* operator new[] (std::size_t size) { if (auto* p = ta::test::allocate (size)) return p; throw std::bad_alloc(); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return ta::test::allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return ta::test::allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { if (auto* p = ta::test::allocate (size, std::size_t (a))) return p; throw std::bad_alloc(); }
void* operator new[] (std::size_t size, std::align_val_t a) { if (auto* p = ta::test::allocate (size, std::size_t (a))) return p; throw std::bad_alloc(); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
