#include "platform/StartMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Blocks up to this size come from the heap; the allocator's default maps fresh pages for every
// block from 128 KiB. A window's image on a large screen is about 5 MiB.
constexpr int BloccoMassimoDalloHeap = 8 << 20;
#ifdef MADV_HUGEPAGE
// The size of a large page on the machines the program runs on (x86-64, and ARM with 4 KiB pages).
constexpr std::uintptr_t PaginaGrande = 2 << 20;
#endif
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
        // The part of the block made of whole pages of a size (a power of two).
        const auto pagineIntere = [&](std::uintptr_t dimensione) {
            const auto indirizzo = reinterpret_cast<std::uintptr_t>(blocco);
            return std::pair{(indirizzo + dimensione - 1) & ~(dimensione - 1), (indirizzo + bytes) & ~(dimensione - 1)};
        };
        const auto [inizio, fine] = pagineIntere(static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)));
        // The whole large pages inside the block are asked for as such: filled in one call, they are
        // then reached without a trap per small page. Where the system gives no large pages (turned
        // off, or no free memory in one piece) the advice is refused or ignored, and the range is
        // filled with small pages as before.
#ifdef MADV_HUGEPAGE
        if (const auto [inizioGrande, fineGrande] = pagineIntere(PaginaGrande); fineGrande > inizioGrande)
            madvise(reinterpret_cast<void*>(inizioGrande), fineGrande - inizioGrande, MADV_HUGEPAGE);
#endif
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
