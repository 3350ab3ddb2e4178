#include "platform/StartMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// Blocks up to this size come from the heap; the allocator's default maps fresh pages for every
// block from 128 KiB. A window's image on a large screen is about 5 MiB.
constexpr int BloccoMassimoDalloHeap = 8 << 20;
// The allocator's defaults, put back where the memory cannot be prepared.
constexpr int SogliaPredefinita = 128 * 1024;

} // namespace

bool prepareStartMemory(std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (bytes == 0)
        return false;
    // The prepared block itself must come from the heap too.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::max<std::size_t>(BloccoMassimoDalloHeap, bytes + 64 * 1024)));
    // The free top of the heap is given back to the system only past this size, so the prepared
    // range stays once freed.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes) + BloccoMassimoDalloHeap);
    void* blocco = std::malloc(bytes);
    bool riuscito = false;
    if (blocco) {
        const auto pagina = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto inizio = (reinterpret_cast<std::uintptr_t>(blocco) + pagina - 1) & ~(pagina - 1);
        const auto fine = (reinterpret_cast<std::uintptr_t>(blocco) + bytes) & ~(pagina - 1);
        riuscito = fine > inizio && madvise(reinterpret_cast<void*>(inizio), fine - inizio, MADV_POPULATE_WRITE) == 0;
        std::free(blocco);
    }
    if (!riuscito) {
        mallopt(M_MMAP_THRESHOLD, SogliaPredefinita);
        mallopt(M_TRIM_THRESHOLD, SogliaPredefinita);
    }
    return riuscito;
#else
    (void)bytes;
    return false;
#endif
}

} // namespace platform
