/*
 * Fills the table of OpenGL function pointers that the rest of the GL code calls through. Load
 * walks a fixed list of names, asks the supplied loader for each address and stores it in the
 * matching global pointer. Get does one such step and records the first name that has no address.
 * The pointers are shared by the whole program, so Load has to run, with a GL context current,
 * before any of them is called.
 */
#include "engine/render/gl/GlApi.h"

namespace hr::gl {
namespace {

// The pointer type is deduced from the variable passed in, so one template serves every signature
// in the list. The variable is taken by reference because the address is written straight into the
// global. The accumulated error name goes through the same way, which lets Load make its calls
// without testing each one.
template <class Function>
void Get(Function& function, const char* name, ProcLoader loader, std::string& missing) {
  // The cast takes its type from the variable and not from the name, so the compiler cannot notice
  // a string paired with the wrong pointer. Such a pair would be called with the wrong signature.
  function = reinterpret_cast<Function>(loader(name));
  // Only the first failure is kept: once the string has a name in it, later failures leave it
  // alone. The failed pointer stays null.
  if (function == nullptr && missing.empty()) missing = name;
}

}  // namespace

// A missing function does not stop the loading, so the pointers after it are still filled. The
// result is only a report, and the caller must treat a non-empty one as a failure, as
// GlRenderer::Start does.
std::string Load(ProcLoader loader) {
  std::string missing;
  // Each entry names its function twice, as the variable without the gl prefix and as the exact
  // exported name. A pointer declared in the header but left out here stays null, and no error is
  // reported for it.
  Get(Clear, "glClear", loader, missing);
  Get(ClearColor, "glClearColor", loader, missing);
  Get(Viewport, "glViewport", loader, missing);
  Get(Scissor, "glScissor", loader, missing);
  Get(Enable, "glEnable", loader, missing);
  Get(Disable, "glDisable", loader, missing);
  Get(DepthMask, "glDepthMask", loader, missing);
  Get(DepthFunc, "glDepthFunc", loader, missing);
  Get(CullFace, "glCullFace", loader, missing);
  Get(FrontFace, "glFrontFace", loader, missing);
  Get(BlendFunc, "glBlendFunc", loader, missing);
  Get(BlendFuncSeparate, "glBlendFuncSeparate", loader, missing);
  Get(ColorMask, "glColorMask", loader, missing);
  Get(ReadPixels, "glReadPixels", loader, missing);
  Get(PixelStorei, "glPixelStorei", loader, missing);
  Get(GetError, "glGetError", loader, missing);
  Get(GetString, "glGetString", loader, missing);
  Get(GetIntegerv, "glGetIntegerv", loader, missing);
  Get(PolygonOffset, "glPolygonOffset", loader, missing);
  Get(ReadBuffer, "glReadBuffer", loader, missing);
  Get(DrawBuffers, "glDrawBuffers", loader, missing);
  Get(Finish, "glFinish", loader, missing);
  Get(Flush, "glFlush", loader, missing);
  Get(GenTextures, "glGenTextures", loader, missing);
  Get(DeleteTextures, "glDeleteTextures", loader, missing);
  Get(BindTexture, "glBindTexture", loader, missing);
  Get(TexImage2D, "glTexImage2D", loader, missing);
  Get(TexSubImage2D, "glTexSubImage2D", loader, missing);
  Get(TexParameteri, "glTexParameteri", loader, missing);
  Get(ActiveTexture, "glActiveTexture", loader, missing);
  Get(GenerateMipmap, "glGenerateMipmap", loader, missing);
  Get(GenBuffers, "glGenBuffers", loader, missing);
  Get(DeleteBuffers, "glDeleteBuffers", loader, missing);
  Get(BindBuffer, "glBindBuffer", loader, missing);
  Get(BufferData, "glBufferData", loader, missing);
  Get(BufferSubData, "glBufferSubData", loader, missing);
  Get(BindBufferBase, "glBindBufferBase", loader, missing);
  Get(BindBufferRange, "glBindBufferRange", loader, missing);
  Get(GenVertexArrays, "glGenVertexArrays", loader, missing);
  Get(DeleteVertexArrays, "glDeleteVertexArrays", loader, missing);
  Get(BindVertexArray, "glBindVertexArray", loader, missing);
  Get(EnableVertexAttribArray, "glEnableVertexAttribArray", loader, missing);
  Get(DisableVertexAttribArray, "glDisableVertexAttribArray", loader, missing);
  Get(VertexAttribPointer, "glVertexAttribPointer", loader, missing);
  Get(VertexAttribDivisor, "glVertexAttribDivisor", loader, missing);
  Get(VertexAttrib4f, "glVertexAttrib4f", loader, missing);
  Get(VertexAttrib3f, "glVertexAttrib3f", loader, missing);
  Get(DrawElements, "glDrawElements", loader, missing);
  Get(DrawElementsInstanced, "glDrawElementsInstanced", loader, missing);
  Get(CreateShader, "glCreateShader", loader, missing);
  Get(ShaderSource, "glShaderSource", loader, missing);
  Get(CompileShader, "glCompileShader", loader, missing);
  Get(GetShaderiv, "glGetShaderiv", loader, missing);
  Get(GetShaderInfoLog, "glGetShaderInfoLog", loader, missing);
  Get(DeleteShader, "glDeleteShader", loader, missing);
  Get(CreateProgram, "glCreateProgram", loader, missing);
  Get(AttachShader, "glAttachShader", loader, missing);
  Get(LinkProgram, "glLinkProgram", loader, missing);
  Get(GetProgramiv, "glGetProgramiv", loader, missing);
  Get(GetProgramInfoLog, "glGetProgramInfoLog", loader, missing);
  Get(DeleteProgram, "glDeleteProgram", loader, missing);
  Get(UseProgram, "glUseProgram", loader, missing);
  Get(GetUniformLocation, "glGetUniformLocation", loader, missing);
  Get(Uniform1i, "glUniform1i", loader, missing);
  Get(Uniform1f, "glUniform1f", loader, missing);
  Get(Uniform2f, "glUniform2f", loader, missing);
  Get(Uniform4f, "glUniform4f", loader, missing);
  Get(UniformMatrix4fv, "glUniformMatrix4fv", loader, missing);
  Get(GetUniformBlockIndex, "glGetUniformBlockIndex", loader, missing);
  Get(UniformBlockBinding, "glUniformBlockBinding", loader, missing);
  Get(GenFramebuffers, "glGenFramebuffers", loader, missing);
  Get(DeleteFramebuffers, "glDeleteFramebuffers", loader, missing);
  Get(BindFramebuffer, "glBindFramebuffer", loader, missing);
  Get(FramebufferTexture2D, "glFramebufferTexture2D", loader, missing);
  Get(CheckFramebufferStatus, "glCheckFramebufferStatus", loader, missing);
  Get(BlitFramebuffer, "glBlitFramebuffer", loader, missing);
  Get(FenceSync, "glFenceSync", loader, missing);
  Get(ClientWaitSync, "glClientWaitSync", loader, missing);
  Get(DeleteSync, "glDeleteSync", loader, missing);
  // Empty here means that each loader call above gave a non-null address.
  return missing;
}

}  // namespace hr::gl
