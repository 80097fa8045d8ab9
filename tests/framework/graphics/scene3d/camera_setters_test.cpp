// The camera's setters rebuild the projection at once and choose its kind,
// and start-up leaves the default light and material that lit 3D draws
// assume.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/graphics_fixture.h"
#include "graphics/render_state.h"
#include "graphics/scene3d/camera_lights.h"

namespace {

using wqtest::GraphicsTest;

// A left-handed perspective projection of the draw target's aspect,
// written out from its definition.
void ExpectPerspective(const Matrix4& m, float fov, float nearZ, float farZ) {
  const float cot = 1.0f / std::tan(fov / 2);
  const float aspect = static_cast<float>(DrawTargetSize[1]) / static_cast<float>(DrawTargetSize[0]);
  EXPECT_NEAR(m.m[0][0], cot * aspect, 1e-4);
  EXPECT_NEAR(m.m[1][1], cot, 1e-4);
  EXPECT_NEAR(m.m[2][2], farZ / (farZ - nearZ), 1e-5);
  EXPECT_NEAR(m.m[3][2], -nearZ * farZ / (farZ - nearZ), 1e-3);
  EXPECT_EQ(m.m[2][3], 1.0f);
  EXPECT_EQ(m.m[3][3], 0.0f);
}

TEST_F(GraphicsTest, CameraSettersRebuildTheProjectionAndChooseItsKind) {
  StartInGameMode();
  ASSERT_EQ(SetCameraFov(0.8f), 0);
  EXPECT_EQ(Camera().mode, kCameraPerspective);
  ExpectPerspective(Camera().projection, 0.8f, Camera().nearZ, Camera().farZ);

  ASSERT_EQ(SetCameraNearFar(5.0f, 500.0f), 0);
  ExpectPerspective(Camera().projection, 0.8f, 5.0f, 500.0f);

  Matrix4 user{};
  for (int i = 0; i < 4; ++i) user.m[i][i] = static_cast<float>(i + 2);
  ASSERT_EQ(SetCameraProjectionMatrix(&user), 0);
  EXPECT_EQ(Camera().mode, kCameraUserMatrix);
  EXPECT_EQ(Camera().projection.m[1][1], 3.0f);
  ASSERT_EQ(SetCameraNearFar(6.0f, 600.0f), 0);  // a user matrix stays as given
  EXPECT_EQ(Camera().projection.m[2][2], 4.0f);

  ASSERT_EQ(SetCameraFov(1.2f), 0);  // back to perspective
  EXPECT_EQ(Camera().mode, kCameraPerspective);
  ExpectPerspective(Camera().projection, 1.2f, 6.0f, 600.0f);
}

TEST_F(GraphicsTest, StartUpLeavesTheDefaultLightAndMaterial) {
  StartInGameMode();
  EXPECT_EQ(GetLightCount(), 1);
  RefreshLights();
  const D_D3DLIGHT9* light = GetDeviceLightSlot(0);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->Type, D_D3DLIGHT_DIRECTIONAL);
  const float third = 1.0f / std::sqrt(3.0f);
  EXPECT_NEAR(light->Direction.x, third, 1e-6);
  EXPECT_NEAR(light->Direction.y, -third, 1e-6);
  EXPECT_NEAR(light->Direction.z, third, 1e-6);
  EXPECT_EQ(light->Diffuse.r, 1.0f);
  EXPECT_EQ(light->Specular.b, 1.0f);
  EXPECT_EQ(light->Ambient.g, 0.33f);
  EXPECT_EQ(light->Range, 2000.0f);
  EXPECT_EQ(light->Attenuation0, 0.1f);
  EXPECT_EQ(GetDeviceLightSlot(1), nullptr);

  const D_D3DMATERIAL9& material = Camera().material;
  EXPECT_EQ(material.Diffuse.r, 0.8f);
  EXPECT_EQ(material.Diffuse.a, 1.0f);
  EXPECT_EQ(material.Ambient.r, 0.0f);
  EXPECT_EQ(material.Ambient.a, 0.0f);
  EXPECT_EQ(material.Specular.g, 0.8f);
  EXPECT_EQ(material.Specular.a, 0.0f);
  EXPECT_EQ(material.Emissive.b, 0.0f);
  EXPECT_EQ(material.Power, 20.0f);

  // A rebuild of the draw state keeps the one default light.
  InitGraphicsDrawState();
  EXPECT_EQ(GetLightCount(), 1);
}

}  // namespace
