// Loaded with LD_PRELOAD into a helper process: moves that process's wall clock by
// QUORVA_SCARTO_OROLOGIO seconds (a workstation whose clock differs from its file server's). The
// times the file system gives files stay the kernel's.

#include <charconv>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

namespace {

long scarto()
{
    static const long secondi = [] {
        long s = 0;
        if (const char* v = std::getenv("QUORVA_SCARTO_OROLOGIO"))
            std::from_chars(v, v + std::strlen(v), s);
        return s;
    }();
    return secondi;
}

template <class F>
F vera(const char* nome)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nome));
}

} // namespace

extern "C" int clock_gettime(clockid_t orologio, struct timespec* t) noexcept
{
    static const auto originale = vera<int (*)(clockid_t, struct timespec*)>("clock_gettime");
    const int esito = originale(orologio, t);
    if (esito == 0 && (orologio == CLOCK_REALTIME || orologio == CLOCK_REALTIME_COARSE))
        t->tv_sec += scarto();
    return esito;
}

extern "C" int gettimeofday(struct timeval* t, void* zona) noexcept
{
    static const auto originale = vera<int (*)(struct timeval*, void*)>("gettimeofday");
    const int esito = originale(t, zona);
    if (esito == 0 && t)
        t->tv_sec += scarto();
    return esito;
}

extern "C" time_t time(time_t* t) noexcept
{
    static const auto originale = vera<time_t (*)(time_t*)>("time");
    const time_t adesso = originale(nullptr) + scarto();
    if (t)
        *t = adesso;
    return adesso;
}
