# Every third-party library the game uses, found once and exposed as hr:: targets.
# Headers of third-party code are included as SYSTEM so that -Werror applies to our code only.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenAL REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
# Debian's BulletConfig.cmake is broken (relative include path, missing library); use the module.
find_package(Bullet MODULE REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

add_library(hr_bullet INTERFACE)
target_include_directories(hr_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(hr_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
add_library(hr::bullet ALIAS hr_bullet)

add_library(hr_stb INTERFACE)
target_include_directories(hr_stb SYSTEM INTERFACE ${STB_INCLUDE_DIRS})
target_link_libraries(hr_stb INTERFACE PkgConfig::STB)
add_library(hr::stb ALIAS hr_stb)

if(HR_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(HR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# glTF models (content/models/*.glb): Debian's shared libtinygltf, which brings its own stb and
# nlohmann headers along.
find_package(TinyGLTF REQUIRED)
add_library(hr_tinygltf INTERFACE)
target_include_directories(hr_tinygltf SYSTEM INTERFACE ${STB_INCLUDE_DIRS})
target_link_libraries(hr_tinygltf INTERFACE TinyGLTF::TinyGLTF)
add_library(hr::tinygltf ALIAS hr_tinygltf)
