// A child's world pose from its parent's world pose and its own finite local pose, as the world
// caches make it (Transform.cpp): translate * rotate * scale under the parent's matrix without the
// terms that multiply the zeros and ones of affine matrices, the position as the parent's matrix
// times (position, 1), the rotation normalised, the scale multiplied per axis. ComposeScalar is
// the glm arithmetic; ComposeSse (x86) does the same operations in the same order four lanes at a
// time, so both give the very same bits.
#pragma once

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::detail {

struct ComposeOut {
    glm::mat4& world;
    glm::vec3& position;
    glm::quat& rotation;
    glm::vec3& scale;
};

[[gnu::always_inline]] inline void ComposeScalar(const glm::mat4& w, const glm::quat& parentRotation,
                                                 const glm::vec3& parentScale, const glm::vec3& p,
                                                 const glm::quat& q, const glm::vec3& s, ComposeOut out) {
    const glm::mat3 r = glm::mat3_cast(q);
    const glm::vec4 m0(r[0] * s.x, 0), m1(r[1] * s.y, 0), m2(r[2] * s.z, 0);
    out.world[0] = w[0] * m0[0] + w[1] * m0[1] + w[2] * m0[2];
    out.world[1] = w[0] * m1[0] + w[1] * m1[1] + w[2] * m1[2];
    out.world[2] = w[0] * m2[0] + w[1] * m2[1] + w[2] * m2[2];
    out.world[3] = w[0] * p.x + w[1] * p.y + w[2] * p.z + w[3];
    out.position = glm::vec3(w * glm::vec4(p, 1));
    out.rotation = glm::normalize(parentRotation * q);
    out.scale = parentScale * s;
}

#if defined(__SSE2__)
[[gnu::always_inline]] inline void ComposeSse(const glm::mat4& w, const glm::quat& parentRotation,
                                              const glm::vec3& parentScale, const glm::vec3& p,
                                              const glm::quat& q, const glm::vec3& s, ComposeOut out) {
    // mat3_cast's terms, as glm writes them.
    const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
    const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
    const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
    const float r00 = 1.f - 2.f * (qyy + qzz), r01 = 2.f * (qxy + qwz), r02 = 2.f * (qxz - qwy);
    const float r10 = 2.f * (qxy - qwz), r11 = 1.f - 2.f * (qxx + qzz), r12 = 2.f * (qyz + qwx);
    const float r20 = 2.f * (qxz + qwy), r21 = 2.f * (qyz - qwx), r22 = 1.f - 2.f * (qxx + qyy);
    const __m128 w0 = _mm_loadu_ps(&w[0].x), w1 = _mm_loadu_ps(&w[1].x), w2 = _mm_loadu_ps(&w[2].x),
                 w3 = _mm_loadu_ps(&w[3].x);
    // (w0 * a + w1 * b) + w2 * c, lane by lane.
    auto column = [&](float a, float b, float c) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, _mm_set1_ps(a)), _mm_mul_ps(w1, _mm_set1_ps(b))),
                          _mm_mul_ps(w2, _mm_set1_ps(c)));
    };
    _mm_storeu_ps(&out.world[0].x, column(r00 * s.x, r01 * s.x, r02 * s.x));
    _mm_storeu_ps(&out.world[1].x, column(r10 * s.y, r11 * s.y, r12 * s.y));
    _mm_storeu_ps(&out.world[2].x, column(r20 * s.z, r21 * s.z, r22 * s.z));
    // The fourth column sums left to right; glm's matrix times vector pairs the sums.
    const __m128 xy = _mm_add_ps(_mm_mul_ps(w0, _mm_set1_ps(p.x)), _mm_mul_ps(w1, _mm_set1_ps(p.y)));
    const __m128 zw = _mm_mul_ps(w2, _mm_set1_ps(p.z));
    _mm_storeu_ps(&out.world[3].x, _mm_add_ps(_mm_add_ps(xy, zw), w3));
    alignas(16) float position[4];
    _mm_store_ps(position, _mm_add_ps(xy, _mm_add_ps(zw, _mm_mul_ps(w3, _mm_set1_ps(1.f)))));
    out.position = glm::vec3(position[0], position[1], position[2]);
    // The quaternion product: w = pw*qw - px*qx - py*qy - pz*qz, x = pw*qx + px*qw + py*qz - pz*qy,
    // and so on; a subtraction is the addition of the negated product, bit for bit.
    const __m128 a = _mm_loadu_ps(&parentRotation.x), b = _mm_loadu_ps(&q.x);
    const __m128 negW = _mm_castsi128_ps(_mm_set_epi32(int(0x80000000u), 0, 0, 0));
    __m128 t = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3)), b);
    t = _mm_add_ps(t, _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0)),
                                            _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 3, 3, 3))),
                                 negW));
    t = _mm_add_ps(t, _mm_xor_ps(_mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1)),
                                            _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 0, 2))),
                                 negW));
    t = _mm_sub_ps(t, _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2)),
                                 _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 2, 1))));
    // normalize: (ww + xx) + (yy + zz), its root, one over it, each lane times that.
    const __m128 sq = _mm_mul_ps(t, t);
    const __m128 pairs = _mm_add_ps(sq, _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(0, 1, 2, 3)));
    const float len = std::sqrt(_mm_cvtss_f32(pairs) + _mm_cvtss_f32(_mm_shuffle_ps(pairs, pairs, 1)));
    if (len <= 0.f)
        out.rotation = glm::quat(1, 0, 0, 0);
    else
        _mm_storeu_ps(&out.rotation.x, _mm_mul_ps(t, _mm_set1_ps(1.f / len)));
    out.scale = parentScale * s;
}
#endif

[[gnu::always_inline]] inline void Compose(const glm::mat4& w, const glm::quat& parentRotation,
                                           const glm::vec3& parentScale, const glm::vec3& p,
                                           const glm::quat& q, const glm::vec3& s, ComposeOut out) {
#if defined(__SSE2__)
    ComposeSse(w, parentRotation, parentScale, p, q, s, out);
#else
    ComposeScalar(w, parentRotation, parentScale, p, q, s, out);
#endif
}

}  // namespace engine::detail
