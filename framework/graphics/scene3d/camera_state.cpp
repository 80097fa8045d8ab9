// The camera and matrices, and the reset of the draw state.
#include <cstring>

#include "core/window/window_system_state.h"
#include "graphics/direct3d/device_state_cache.h"
#include "graphics/direct3d/vertex_batch.h"
#include "graphics/graphics_state.h"
#include "graphics/graphs/graph_creation_settings.h"
#include "graphics/graphs/graph_setup.h"
#include "graphics/render_state.h"
#include "graphics/scene3d/camera_lights.h"
#include "graphics/scene3d/device_lights.h"
#include "graphics/screen_settings.h"

namespace {

CameraState g_camera;

// Sixty degrees in radians (pi / 3).
constexpr float kSixtyDegrees = 1.0471976f;
// tan(30 degrees): the distance at which a 60-degree view spans the height.
constexpr float kTanThirtyDegrees = 0.57735026f;

// Diffuse and specular are 0.8 grey, specular alpha is 0 and power is 20; ambient and emissive
// stay zero from the value-initialisation.
D_D3DMATERIAL9 DefaultMaterial() {
  D_D3DMATERIAL9 material{};
  material.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
  material.Specular = {0.8f, 0.8f, 0.8f, 0.0f};
  material.Power = 20.0f;
  return material;
}

}  // namespace

CameraState& Camera() { return g_camera; }

// Treats v as a row vector (x, y, z, 1) against a row-major matrix whose translation sits in
// m[12..14]. For example, v = (1, 2, 3) with an identity matrix translated by (10, 0, 0) gives
// (11, 2, 3).
float* TransformVector4x4(float out[3], const float v[3], const float m[16]) {
  const float x = v[0], y = v[1], z = v[2];
  for (int c = 0; c < 3; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
  return out;
}

// Gives the same product without the translation row, as needed for directions and normals.
float* TransformVector3x3(float out[3], const float v[3], const float m[16]) {
  const float x = v[0], y = v[1], z = v[2];
  for (int c = 0; c < 3; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c];
  return out;
}

// Without a device nothing is sent; the camera fields still hold the new values.
void SendProjectionToDevice() {
  if (!Device()) return;
  Matrix4 product;
  MatrixMultiply(&product, &g_camera.projection, &g_camera.viewport);
  MatrixMultiply(&product, &product, &g_camera.drawAreaViewportInverse);
  SetDeviceProjectionTransform(&product);
}

void SetDrawAreaViewport(const Matrix4* viewport) {
  g_camera.drawAreaViewport = *viewport;
  // When the draw-area viewport has no inverse, identity is used, so the device receives
  // projection x viewport alone.
  if (MatrixInverse(&g_camera.drawAreaViewportInverse, viewport) != 0)
    MatrixIdentity(&g_camera.drawAreaViewportInverse);
  SendProjectionToDevice();
}

const Matrix4* GetWorldMatrix() { return &g_camera.world; }

void SetCameraMaterial(const D_D3DMATERIAL9& material) { g_camera.material = material; }

void SendMaterialToDevice() { SetDeviceMaterial(g_camera.material); }

// aspect is height / width times aspectScale; 640 x 480 with a scale of 1 gives 0.75. In
// user-matrix mode the stored projection is left as given.
int UpdateProjection() {
  const float aspect =
      g_camera.mode == kCameraUserMatrix
          ? 0.0f
          : static_cast<float>(DrawTargetSize[1]) / static_cast<float>(DrawTargetSize[0]) * g_camera.aspectScale;
  if (g_camera.mode == kCameraPerspective)
    MatrixPerspective(&g_camera.projection, g_camera.fov, g_camera.nearZ, g_camera.farZ, aspect);
  else if (g_camera.mode == kCameraOrthographic)
    MatrixOrtho(&g_camera.projection, g_camera.orthoSize, g_camera.nearZ, g_camera.farZ, aspect);
  // Clearing this makes the next UpdateViewDerivedData rebuild the combined matrix and the camera
  // axes.
  g_camera.viewDerivedValid = 0;
  SendProjectionToDevice();
  return 0;
}

// In user-matrix mode the planes are only stored, and the projection does not change.
int SetCameraNearFar(float nearZ, float farZ) {
  g_camera.nearZ = nearZ;
  g_camera.farZ = farZ;
  return UpdateProjection();
}

// Switches to perspective from any mode, including orthographic and user-matrix.
int SetCameraFov(float fov) {
  g_camera.fov = fov;
  g_camera.mode = kCameraPerspective;
  return UpdateProjection();
}

int SetCameraProjectionMatrix(const Matrix4* matrix) {
  g_camera.projection = *matrix;
  g_camera.mode = kCameraUserMatrix;
  return UpdateProjection();
}

// The viewport spans the target size times viewportScale around the given centre.
int UpdateViewportMatrix(float centreX, float centreY) {
  g_camera.viewportCentreX = centreX;
  g_camera.viewportCentreY = centreY;
  MatrixViewport(&g_camera.viewport, centreX, centreY, g_camera.viewportScale * DrawTargetSize[0],
                 g_camera.viewportScale * DrawTargetSize[1]);
  g_camera.viewDerivedValid = 0;
  SendProjectionToDevice();
  return 0;
}

// The combined matrix is world x view x projection x viewport. right, up and forward are the first
// three columns of the view matrix, with w set to 0 because they are directions.
void UpdateViewDerivedData() {
  if (g_camera.viewDerivedValid) return;
  Matrix4 product;
  MatrixMultiply(&product, &g_camera.view, &g_camera.projection);
  MatrixMultiply(&product, &product, &g_camera.viewport);
  MatrixMultiply(&g_camera.worldViewProjectionViewport, &g_camera.world, &product);
  for (int row = 0; row < 3; ++row) {
    g_camera.right[row] = g_camera.view.m[row][0];
    g_camera.up[row] = g_camera.view.m[row][1];
    g_camera.forward[row] = g_camera.view.m[row][2];
  }
  g_camera.right[3] = g_camera.up[3] = g_camera.forward[3] = 0.0f;
  g_camera.viewDerivedValid = 1;
}

void ResetCameraForTarget(int width, int height) {
  Matrix4 identity;
  MatrixIdentity(&identity);
  SetWorldMatrix(&identity.m[0][0]);
  UpdateViewportMatrix(width / 2.0f, height / 2.0f);
  // At this distance a 60-degree view spans exactly the target height at z = 0. For a 480-pixel
  // height: 240 / 0.57735 ≈ 415.7, which gives near ≈ 41.6 and far ≈ 20415.7.
  const float distance = (height / 2.0f) / kTanThirtyDegrees;
  // The eye sits over the target's centre and looks along +z, so pixel (x, y) at z = 0 lands on
  // that pixel.
  const Vector3 eye{width / 2.0f, height / 2.0f, -distance};
  const Vector3 target{width / 2.0f, height / 2.0f, -distance + 1.0f};
  const Vector3 up{0.0f, 1.0f, 0.0f};
  Matrix4 view;
  MatrixLookAt(&view, &eye, &target, &up);
  SetViewMatrix(&view.m[0][0]);
  g_camera.fov = kSixtyDegrees;
  g_camera.nearZ = distance * 0.1f;
  g_camera.farZ = distance + 20000.0f;
  // A user-supplied projection matrix is kept; only the stored fov and planes change.
  if (g_camera.mode != kCameraUserMatrix) UpdateProjection();
}

int InitGraphicsDrawState() {
  // DrawSuspended is saved before the reset and put back after it, so it survives the reset.
  const int suspended = DrawSuspended;
  int width = 0, height = 0;
  GetScreenSize(&width, &height);
  ResetRenderState(DrawTargetMemImg, width, height);
  DrawSuspended = suspended;
  ResetGraphCreationSettings();
  ApplyDefaultWaitVSync();
  // Value-initialising zeroes everything, and the scales are then set to 1 before any viewport or
  // projection is computed.
  g_camera = CameraState{};
  g_camera.aspectScale = 1.0f;
  g_camera.viewportScale = 1.0f;
  MatrixIdentity(&g_camera.world);
  MatrixIdentity(&g_camera.view);
  MatrixIdentity(&g_camera.viewport);
  MatrixIdentity(&g_camera.drawAreaViewport);
  MatrixIdentity(&g_camera.drawAreaViewportInverse);

  // These calls run after the camera matrices have been set to identity but before the camera
  // defaults below are assigned.
  SelectDrawTarget(-4);
  SetDrawArea(0, 0, width, height);
  CreateDefaultLight();

  // These assignments overwrite any camera values set by the calls above, and the projection is
  // reset to identity; none of them sends anything to the device.
  g_camera.nearZ = 10.0f;
  g_camera.farZ = 10000.0f;
  g_camera.mode = kCameraPerspective;
  g_camera.aspectScale = 1.0f;
  g_camera.fov = kSixtyDegrees;
  g_camera.orthoSize = 1.0f;
  MatrixIdentity(&g_camera.projection);
  g_camera.viewportScale = 1.0f;
  g_camera.material = DefaultMaterial();
  return 0;
}
