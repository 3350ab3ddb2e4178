#include "platform/StartMemory.h"

#include <cerrno>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

long faultsSoFar()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_minflt;
}

// The page faults taken by allocating a block and writing to each of its pages.
long faultsToFill(std::size_t bytes)
{
    auto* blocco = static_cast<volatile char*>(std::malloc(bytes));
    const long prima = faultsSoFar();
    for (std::size_t i = 0; i < bytes; i += 4096)
        blocco[i] = 1;
    const long dopo = faultsSoFar();
    std::free(const_cast<char*>(blocco));
    return dopo - prima;
}

bool kernelFillsAhead()
{
#ifdef MADV_POPULATE_WRITE
    void* prova = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool si = prova != MAP_FAILED && madvise(prova, 4096, MADV_POPULATE_WRITE) == 0;
    if (prova != MAP_FAILED)
        munmap(prova, 4096);
    return si;
#else
    return false;
#endif
}

// The bytes of [from, to) that lie in ranges marked for large pages ("hg" among a range's flags).
std::size_t markedForLargePages(std::uintptr_t from, std::uintptr_t to)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string riga;
    std::size_t totale = 0;
    std::uintptr_t inizio = 0;
    std::uintptr_t fine = 0;
    while (std::getline(smaps, riga)) {
        std::istringstream campi(riga);
        std::string primo;
        campi >> primo;
        const auto trattino = primo.find('-');
        if (trattino != std::string::npos && primo.find(':') == std::string::npos) {
            // A range's first line: "start-end perms offset dev inode [name]".
            inizio = std::stoull(primo.substr(0, trattino), nullptr, 16);
            fine = std::stoull(primo.substr(trattino + 1), nullptr, 16);
        } else if (primo == "VmFlags:" && (riga + ' ').find(" hg ") != std::string::npos) {
            const std::uintptr_t da = std::max(inizio, from);
            const std::uintptr_t a = std::min(fine, to);
            if (a > da)
                totale += a - da;
        }
    }
    return totale;
}

} // namespace

// A window's image (760×600 pixels) and the pictures decoded at the start come out of the prepared
// range: writing them takes no trap per page. Before the preparation the same block takes one per
// page, which also shows that the faults are counted here.
TEST(StartMemory, BlocksOfTheStartComeFromPreparedPages)
{
    if (!kernelFillsAhead())
        GTEST_SKIP() << "this kernel cannot fill memory ahead (MADV_POPULATE_WRITE)";
    constexpr std::size_t immagineFinestra = 760 * 600 * 4;
    EXPECT_GT(faultsToFill(immagineFinestra), static_cast<long>(immagineFinestra / 4096 / 2));

    ASSERT_TRUE(platform::prepareStartMemory(8 << 20));
    EXPECT_LT(faultsToFill(immagineFinestra), 16);
    EXPECT_LT(faultsToFill(420 * 260 * 4), 16);
    // Two windows at once, and again after they are freed.
    auto* prima = static_cast<volatile char*>(std::malloc(immagineFinestra));
    EXPECT_LT(faultsToFill(immagineFinestra), 16);
    std::free(const_cast<char*>(prima));
    EXPECT_LT(faultsToFill(immagineFinestra), 16);
}

// The whole large pages inside the prepared block are asked for as large pages, so that where the
// system has them the start reaches its new memory without a trap per small page: a block of 4 MiB
// given out of it lies at least 2 MiB in such pages. Whether the system then gives them depends on
// its free memory, so only the request is checked.
TEST(StartMemory, PreparedBlockIsAskedForInLargePages)
{
    if (!kernelFillsAhead() || !std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this kernel cannot fill memory ahead or has no large pages";
    constexpr std::size_t dimensione = 4 << 20;
    ASSERT_TRUE(platform::prepareStartMemory(8 << 20));
    void* blocco = std::malloc(dimensione);
    ASSERT_NE(blocco, nullptr);
    const auto inizio = reinterpret_cast<std::uintptr_t>(blocco);
    EXPECT_GE(markedForLargePages(inizio, inizio + dimensione), std::size_t{2} << 20);
    std::free(blocco);
}

TEST(StartMemory, NothingToPrepareIsRefused)
{
    EXPECT_FALSE(platform::prepareStartMemory(0));
}
