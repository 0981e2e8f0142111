/*
 * Composites rows of pixels, four at a time where SSE2 is available and singly for the rest. The
 * scalar helpers OverPixel and AddPixel finish the last zero to three pixels, or do the whole row
 * without SSE2. Both paths give the same bytes, so a pixel's result does not depend on where a row
 * is split. The functions keep no state; they touch only the rows and table passed in.
 */
#include "platform/render/Blend.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform::Render::Blend {

#if defined(__SSE2__)
namespace {

inline __m128i Load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Each 16-bit lane x*a/255 rounded, as pixman's (x*a + 0x80) * 0x101 >> 16.
inline __m128i Multiply(__m128i x, __m128i a) {
    // The largest sum, 255 * 255 + 128 = 65153, still fits an unsigned 16-bit lane. For 128 * 127
    // it is 16384, and the high half of 16384 * 257 is 64, which is 63.75 rounded.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x101));
}

// Four pixels: s + d * (255 - sa) / 255, saturated.
inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    // Bytes are widened to 16 bits, two pixels in each half, to leave room for the products.
    const __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
    const __m128i mask = _mm_set1_epi16(0xFF);
    // Alpha is the top byte of a pixel, so it sits in lane 3 of its four; the shuffles copy it
    // over all four, and the XOR with 0xFF turns it into 255 - alpha.
    const __m128i alo =
        _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3)),
                                          _MM_SHUFFLE(3, 3, 3, 3)),
                      mask);
    const __m128i ahi =
        _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, _MM_SHUFFLE(3, 3, 3, 3)),
                                          _MM_SHUFFLE(3, 3, 3, 3)),
                      mask);
    const __m128i dlo = Multiply(_mm_unpacklo_epi8(d, zero), alo);
    const __m128i dhi = Multiply(_mm_unpackhi_epi8(d, zero), ahi);
    return _mm_adds_epu8(_mm_packus_epi16(dlo, dhi), s);
}

// The same with one source pixel, its inverse alpha already in every 16-bit lane.
inline __m128i OverSolid4(__m128i s, __m128i inverseAlpha, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i dlo = Multiply(_mm_unpacklo_epi8(d, zero), inverseAlpha);
    const __m128i dhi = Multiply(_mm_unpackhi_epi8(d, zero), inverseAlpha);
    return _mm_adds_epu8(_mm_packus_epi16(dlo, dhi), s);
}

} // namespace
#endif

void Fill(uint32_t* d, int n, uint32_t p) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(p));
    for (; i + 4 <= n; i += 4)
        Store(d + i, v);
#endif
    for (; i < n; ++i)
        d[i] = p;
}

void OverSolid(uint32_t* d, int n, uint32_t p) {
    // Only a wholly zero pixel is skipped: with zero alpha but some colour, OVER still adds that
    // colour.
    if (p == 0) return;
    // An opaque source hides what is below, so the row need not be read.
    if ((p >> 24) == 255) {
        Fill(d, n, p);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(p));
    const __m128i ia = _mm_set1_epi16(static_cast<short>(255 - (p >> 24)));
    for (; i + 4 <= n; i += 4)
        Store(d + i, OverSolid4(s, ia, Load(d + i)));
#endif
    for (; i < n; ++i)
        d[i] = OverPixel(p, d[i]);
}

void AddSolid(uint32_t* d, int n, uint32_t p) {
    if (p == 0) return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(p));
    for (; i + 4 <= n; i += 4)
        Store(d + i, _mm_adds_epu8(Load(d + i), s));
#endif
    for (; i < n; ++i)
        d[i] = AddPixel(p, d[i]);
}

void Over(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i v = Load(s + i);
        // The mask is 0xFFFF only if all four alphas are 255; then the destination is not needed.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) == 0xFFFF) {
            Store(d + i, v); // all four opaque
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) != 0xFFFF) {
            Store(d + i, Over4(v, Load(d + i)));
        }
    }
#endif
    for (; i < n; ++i)
        d[i] = OverPixel(s[i], d[i]);
}

void Add(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        Store(d + i, _mm_adds_epu8(Load(d + i), Load(s + i)));
#endif
    for (; i < n; ++i)
        d[i] = AddPixel(s[i], d[i]);
}

void OverLevels(uint32_t* d, const uint8_t* levels, int n, const uint32_t* table) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        uint32_t four;
        __builtin_memcpy(&four, levels + i, 4);
        // Four zero levels are skipped without reading the table.
        if (four == 0) continue;
        // The arguments run from the highest lane down, so the last level comes first. A zero
        // level beside others does read table[0], which must therefore be 0 to match the scalar
        // loop.
        const __m128i v = _mm_set_epi32(
            static_cast<int>(table[levels[i + 3]]), static_cast<int>(table[levels[i + 2]]),
            static_cast<int>(table[levels[i + 1]]), static_cast<int>(table[levels[i]]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) == 0xFFFF)
            Store(d + i, v);
        else
            Store(d + i, Over4(v, Load(d + i)));
    }
#endif
    for (; i < n; ++i)
        if (levels[i]) d[i] = OverPixel(table[levels[i]], d[i]);
}

void AddLevels(uint32_t* d, const uint8_t* levels, int n, const uint32_t* table) {
    for (int i = 0; i < n; ++i)
        if (levels[i]) d[i] = AddPixel(table[levels[i]], d[i]);
}

} // namespace Platform::Render::Blend
