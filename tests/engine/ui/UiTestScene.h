// A runtime with a UI on a 1280 x 720 screen and helpers that build canvases and controls.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace hr::test {

class UiTestScene : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    scene = &runtime.CreateActiveScene("ui");
  }

  // A canvas of the 1280 x 720 reference, matched by height.
  GameObject* MakeCanvas(const std::string& name, int sortOrder = 0) {
    GameObject* object = scene->CreateObject(name);
    object->AddComponent<Canvas>()->sortOrder = sortOrder;
    return object;
  }

  // An object at x, y (top-left) of size w x h in its parent's canvas units.
  GameObject* MakeBox(const std::string& name, GameObject* parent, float x, float y, float w,
                      float h) {
    GameObject* object = scene->CreateObject(name, &parent->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = Vec2(0.0f);
    rect->pivot = Vec2(0.0f);
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = {w, h};
    return object;
  }

  UiImage* MakeImage(const std::string& name, GameObject* parent, float x, float y, float w,
                   float h) {
    return MakeBox(name, parent, x, y, w, h)->AddComponent<UiImage>();
  }

  // A button with an image, tinting at once (no fade) so states read exactly.
  Button* MakeButton(const std::string& name, GameObject* parent, float x, float y, float w = 200,
                     float h = 80) {
    GameObject* object = MakeBox(name, parent, x, y, w, h);
    object->AddComponent<UiImage>();
    auto* button = object->AddComponent<Button>();
    button->colors.fadeDuration = 0.0f;
    return button;
  }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) runtime.Tick(1.0f / 60.0f);
  }

  // A tap at a screen point by one finger.
  void Tap(const Vec2& point, int finger = 0) {
    ui.PointerDown(finger, point);
    ui.PointerUp(finger, point);
  }

  Runtime runtime;
  UiSystem ui{runtime};
  Scene* scene = nullptr;
};

}  // namespace hr::test
