#include "byte_scan.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace dos {

namespace {

// Few bits are ever set here (CRs before a stop in one block), so clearing
// them one by one beats a library popcount call.
int count_bits(unsigned bits)
{
    int n = 0;
    for (; bits != 0; bits &= bits - 1)
        ++n;
    return n;
}

// What the vector versions do for every byte, one at a time; also their tail.
scan_result scan_rest(const char* p, const char* end, char stop, std::size_t crs)
{
    for (; p != end; ++p) {
        char c = *p;
        if (c == stop || c == '\x1A')
            break;
        crs += c == '\r';
    }
    return {p, crs};
}

}  // namespace

namespace detail {

scan_result scan_scalar(const char* begin, const char* end, char stop)
{
    return scan_rest(begin, end, stop, 0);
}

#if defined(__SSE2__)

// SSE2 is part of every x86-64 processor, so this needs no special build.
scan_result scan_sse2(const char* begin, const char* end, char stop)
{
    const __m128i stops = _mm_set1_epi8(stop);
    const __m128i marks = _mm_set1_epi8('\x1A');
    const __m128i crs = _mm_set1_epi8('\r');
    const char* p = begin;
    std::size_t cr_count = 0;

    // 64 bytes a round; per-lane CR counters are summed before they can wrap.
    while (end - p >= 64) {
        __m128i counters = _mm_setzero_si128();
        int rounds = 0;
        bool hit = false;
        while (end - p >= 64 && rounds < 63) {
            __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
            __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
            __m128i found = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, stops), _mm_cmpeq_epi8(v0, marks)),
                             _mm_or_si128(_mm_cmpeq_epi8(v1, stops), _mm_cmpeq_epi8(v1, marks))),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v2, stops), _mm_cmpeq_epi8(v2, marks)),
                             _mm_or_si128(_mm_cmpeq_epi8(v3, stops), _mm_cmpeq_epi8(v3, marks))));
            if (_mm_movemask_epi8(found) != 0) {
                hit = true;
                break;
            }
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v0, crs));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v1, crs));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v2, crs));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v3, crs));
            p += 64;
            ++rounds;
        }
        __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        cr_count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                    static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        if (hit)
            break;
    }
    __m128i counters = _mm_setzero_si128();  // at most 3 rounds here: no wrap
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned found = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, stops), _mm_cmpeq_epi8(v, marks))));
        if (found != 0) {
            unsigned cr_bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)));
            int first = std::countr_zero(found);
            cr_count += static_cast<std::size_t>(count_bits(cr_bits & ((1u << first) - 1u)));
            p += first;
            break;
        }
        counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v, crs));
        p += 16;
    }
    __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    cr_count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    return scan_rest(p, end, stop, cr_count);
}

#if defined(__GNUC__)
#define PMS_HAVE_AVX2_SCAN 1

bool have_avx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// The same with 32-byte vectors, for processors that have AVX2; chosen at
// run time, so the build still runs everywhere.
__attribute__((target("avx2"))) scan_result scan_avx2(const char* begin, const char* end, char stop)
{
    const __m256i stops = _mm256_set1_epi8(stop);
    const __m256i marks = _mm256_set1_epi8('\x1A');
    const __m256i crs = _mm256_set1_epi8('\r');
    const char* p = begin;
    std::size_t cr_count = 0;
    while (end - p >= 64) {
        __m256i counters = _mm256_setzero_si256();
        int rounds = 0;
        bool hit = false;
        while (end - p >= 64 && rounds < 127) {
            __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
            __m256i found = _mm256_or_si256(
                _mm256_or_si256(_mm256_cmpeq_epi8(v0, stops), _mm256_cmpeq_epi8(v0, marks)),
                _mm256_or_si256(_mm256_cmpeq_epi8(v1, stops), _mm256_cmpeq_epi8(v1, marks)));
            if (!_mm256_testz_si256(found, found)) {
                hit = true;
                break;
            }
            counters = _mm256_sub_epi8(counters, _mm256_cmpeq_epi8(v0, crs));
            counters = _mm256_sub_epi8(counters, _mm256_cmpeq_epi8(v1, crs));
            p += 64;
            ++rounds;
        }
        __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
        cr_count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
                    static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
                    static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
                    static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
        if (hit)
            break;
    }
    while (end - p >= 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        auto found = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(v, stops), _mm256_cmpeq_epi8(v, marks))));
        auto cr_bits = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, crs)));
        if (found != 0) {
            int first = std::countr_zero(found);
            unsigned before = first == 0 ? 0u : cr_bits & (~0u >> (32 - first));
            return {p + first, cr_count + static_cast<std::size_t>(count_bits(before))};
        }
        cr_count += static_cast<std::size_t>(count_bits(cr_bits));
        p += 32;
    }
    return scan_rest(p, end, stop, cr_count);
}
#endif
#endif

#if !defined(PMS_HAVE_AVX2_SCAN)
bool have_avx2() { return false; }
scan_result scan_avx2(const char* begin, const char* end, char stop)
{
    return scan_scalar(begin, end, stop);
}
#endif
#if !defined(__SSE2__)
scan_result scan_sse2(const char* begin, const char* end, char stop)
{
    return scan_scalar(begin, end, stop);
}
#endif

}  // namespace detail

scan_result scan_to(const char* begin, const char* end, char stop)
{
    if (detail::have_avx2())
        return detail::scan_avx2(begin, end, stop);
    return detail::scan_sse2(begin, end, stop);
}

}  // namespace dos
