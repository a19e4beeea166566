// What the emitter's modules give and do to particles: bursts, shapes, gravity, spaces, and the
// colour and size over a particle's lifetime.
#include "platform/engine/fx/ParticleModules.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "platform/engine/fx/ParticleEmitter.h"
#include "tests/support/TestEnv.h"

using namespace engine::fx;

namespace {

class ParticleModules_ : public dttest::DtTest {
protected:
    void SetUp() override {
        fx.loop = false;
        fx.duration = 1.0f;
        fx.startLifetime = 2.0f;
        fx.rateOverTime = 0;
        fx.modules.startSpeed = 1;
    }
    ParticleEmitter fx;
};

TEST_F(ParticleModules_, BurstsFireOncePerCycleAtTheirTime) {
    fx.modules.bursts = {{0.0f, 10}, {0.5f, 5}};
    fx.Play();
    fx.Update(0.1f);
    EXPECT_EQ(fx.particleCount(), 10);
    for (int i = 0; i < 4; ++i) fx.Update(0.1f);
    EXPECT_EQ(fx.particleCount(), 10);
    fx.Update(0.1f);  // reaches 0.6 s
    EXPECT_EQ(fx.particleCount(), 15);
    fx.loop = true;
    fx.Clear();
    for (int i = 0; i < 5; ++i) fx.Update(0.1f);  // past 1 s: the next cycle's burst at 0
    EXPECT_EQ(fx.particleCount(), 10);
}

TEST_F(ParticleModules_, ConeParticlesLeaveWithinTheirAngleAndSphereParticlesAllAround) {
    fx.modules.shape = ShapeType::Cone;
    fx.modules.shapeAngle = 20;
    fx.modules.shapeRadius = 0;
    fx.Play();
    fx.Emit(200);
    for (const Particle& p : fx.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
        EXPECT_GE(p.velocity.z, std::cos(glm::radians(20.5f)));
    }
    fx.Clear();
    fx.modules.shape = ShapeType::Sphere;
    fx.modules.shapeRadius = 2;
    fx.Emit(200);
    int backwards = 0;
    for (const Particle& p : fx.particles()) {
        EXPECT_LE(glm::length(p.position), 2.0001f);
        backwards += p.velocity.z < 0;
    }
    EXPECT_GT(backwards, 50);
}

TEST_F(ParticleModules_, GravityPullsDownAndWorldParticlesStayBehindAMovingEmitter) {
    fx.modules.startSpeed = 0;
    fx.modules.gravityModifier = 1;
    fx.modules.shapeRadius = 0;
    fx.modules.simulationSpace = SimulationSpace::World;
    fx.emitterWorld = glm::translate(glm::mat4(1), glm::vec3(5, 0, 0));
    fx.Play();
    fx.Emit(1);
    fx.emitterWorld = glm::mat4(1);  // the emitter moves away
    fx.Update(0.5f);
    const Particle& p = fx.particles()[0];
    EXPECT_FLOAT_EQ(p.position.x, 5);  // born where the emitter was, in world space
    EXPECT_LT(p.position.y, -1.0f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-4f);
}

TEST_F(ParticleModules_, ColourAndSizeFollowTheLifetime) {
    ParticleModules m;
    Particle p;
    p.lifetime = 2;
    p.size = 4;
    p.color = {1, 0.5f, 0, 1};
    p.age = 1;
    EXPECT_EQ(m.ColorOf(p), p.color);  // off: the start values
    EXPECT_EQ(m.SizeOf(p), 4);
    m.colorOverLifetime = m.sizeOverLifetime = true;
    m.endColor = {1, 1, 1, 0};
    m.endSize = 0;
    EXPECT_FLOAT_EQ(m.ColorOf(p).w, 0.5f);
    EXPECT_FLOAT_EQ(m.SizeOf(p), 2);
    p.age = 5;  // past its end
    EXPECT_FLOAT_EQ(m.SizeOf(p), 0);
}

TEST_F(ParticleModules_, ParticlesDieAtTheirOwnLifetime) {
    fx.Play();
    fx.Emit(3);
    fx.startLifetime = 0.2f;  // later particles live shorter; earlier ones keep theirs
    fx.Emit(2);
    fx.Update(0.5f);
    EXPECT_EQ(fx.particleCount(), 3);
}

}  // namespace
