// The OpenGL functions the renderer uses, loaded at run time through the context's loader: no
// loader library is needed, and the same list exists in OpenGL ES 3.0 for the phone build.
// Only the GL adapter includes this header.
#pragma once

#include <string>

#include <GL/glcorearb.h>

namespace hr::gl {

using ProcLoader = void* (*)(const char* name);

// Fills every pointer below through `loader`. Returns the first missing function's name, or an
// empty string when all were found.
std::string Load(ProcLoader loader);

// Each pointer is an inline variable, so all source files that include the header share one copy
// and a single Load serves them all. They start as null, and calling one before Load has filled it
// is a call through a null pointer. A new function needs two edits: a pointer here and a matching
// line in Load.
inline PFNGLCLEARPROC Clear = nullptr;
inline PFNGLCLEARCOLORPROC ClearColor = nullptr;
inline PFNGLVIEWPORTPROC Viewport = nullptr;
inline PFNGLSCISSORPROC Scissor = nullptr;
inline PFNGLENABLEPROC Enable = nullptr;
inline PFNGLDISABLEPROC Disable = nullptr;
inline PFNGLDEPTHMASKPROC DepthMask = nullptr;
inline PFNGLDEPTHFUNCPROC DepthFunc = nullptr;
inline PFNGLCULLFACEPROC CullFace = nullptr;
inline PFNGLFRONTFACEPROC FrontFace = nullptr;
inline PFNGLBLENDFUNCPROC BlendFunc = nullptr;
inline PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
inline PFNGLCOLORMASKPROC ColorMask = nullptr;
// Rows are written with the padding that PixelStorei sets for packing, so the caller must size its
// memory for that alignment.
inline PFNGLREADPIXELSPROC ReadPixels = nullptr;
inline PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
// GL keeps an error until it is asked for, and reading it clears it. A result therefore covers all
// calls since the previous read, not just the last one.
inline PFNGLGETERRORPROC GetError = nullptr;
inline PFNGLGETSTRINGPROC GetString = nullptr;
inline PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
inline PFNGLPOLYGONOFFSETPROC PolygonOffset = nullptr;
inline PFNGLREADBUFFERPROC ReadBuffer = nullptr;
inline PFNGLDRAWBUFFERSPROC DrawBuffers = nullptr;
inline PFNGLFINISHPROC Finish = nullptr;
inline PFNGLFLUSHPROC Flush = nullptr;
inline PFNGLGENTEXTURESPROC GenTextures = nullptr;
inline PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
inline PFNGLBINDTEXTUREPROC BindTexture = nullptr;
inline PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
inline PFNGLTEXSUBIMAGE2DPROC TexSubImage2D = nullptr;
inline PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
inline PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
inline PFNGLGENERATEMIPMAPPROC GenerateMipmap = nullptr;
inline PFNGLGENBUFFERSPROC GenBuffers = nullptr;
// Like the other delete functions for GL names, this takes a count and an address, and ignores a
// name of zero.
inline PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
inline PFNGLBINDBUFFERPROC BindBuffer = nullptr;
inline PFNGLBUFFERDATAPROC BufferData = nullptr;
inline PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
// Binds a whole buffer to an indexed uniform block slot, while BindBufferRange binds a slice whose
// offset must be a multiple of the driver's uniform buffer alignment.
inline PFNGLBINDBUFFERBASEPROC BindBufferBase = nullptr;
inline PFNGLBINDBUFFERRANGEPROC BindBufferRange = nullptr;
inline PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
inline PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
// The bound vertex array records attribute layouts and the element buffer binding, so binding an
// element buffer changes whichever array is current at that moment.
inline PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
inline PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
inline PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray = nullptr;
inline PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
inline PFNGLVERTEXATTRIBDIVISORPROC VertexAttribDivisor = nullptr;
// Sets the constant value a shader input takes while its attribute array is disabled. The frame
// code uses this to give static geometry an identity transform.
inline PFNGLVERTEXATTRIB4FPROC VertexAttrib4f = nullptr;
inline PFNGLVERTEXATTRIB3FPROC VertexAttrib3f = nullptr;
inline PFNGLDRAWELEMENTSPROC DrawElements = nullptr;
inline PFNGLDRAWELEMENTSINSTANCEDPROC DrawElementsInstanced = nullptr;
inline PFNGLCREATESHADERPROC CreateShader = nullptr;
inline PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
inline PFNGLCOMPILESHADERPROC CompileShader = nullptr;
inline PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
inline PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
inline PFNGLDELETESHADERPROC DeleteShader = nullptr;
inline PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
inline PFNGLATTACHSHADERPROC AttachShader = nullptr;
inline PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
inline PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
inline PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
inline PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
inline PFNGLUSEPROGRAMPROC UseProgram = nullptr;
// Gives -1 for a name the linked program does not use. The uniform setters silently ignore that
// location.
inline PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
// The uniform setters write to the program in use, so UseProgram has to come first.
inline PFNGLUNIFORM1IPROC Uniform1i = nullptr;
inline PFNGLUNIFORM1FPROC Uniform1f = nullptr;
inline PFNGLUNIFORM2FPROC Uniform2f = nullptr;
inline PFNGLUNIFORM4FPROC Uniform4f = nullptr;
inline PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;
inline PFNGLGETUNIFORMBLOCKINDEXPROC GetUniformBlockIndex = nullptr;
inline PFNGLUNIFORMBLOCKBINDINGPROC UniformBlockBinding = nullptr;
inline PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
inline PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
inline PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
inline PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
inline PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
inline PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
// Puts a marker into the command stream. ClientWaitSync waits for the GPU to reach it, and
// DeleteSync must release each one.
inline PFNGLFENCESYNCPROC FenceSync = nullptr;
inline PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
inline PFNGLDELETESYNCPROC DeleteSync = nullptr;

}  // namespace hr::gl
