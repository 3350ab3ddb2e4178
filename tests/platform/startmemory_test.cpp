#include "platform/StartMemory.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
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

TEST(StartMemory, NothingToPrepareIsRefused)
{
    EXPECT_FALSE(platform::prepareStartMemory(0));
}
