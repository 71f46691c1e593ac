// The OpenGL renderer (3.3 core, or ES 3.0 on phones) behind the Renderer interface.
#pragma once

#include <memory>
#include <string>

namespace hr {

class Renderer;
class Window;

// Starts the GL renderer on the window's current context. Null, with the reason in `error`, when
// a GL function is missing or a shader does not compile. Destroy it before the window.
std::unique_ptr<Renderer> CreateGlRenderer(Window& window, std::string& error);

}  // namespace hr
