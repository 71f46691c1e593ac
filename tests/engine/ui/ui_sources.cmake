# The UI's own tests (the text engine's have their own executable).
set(HR_UI_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ControlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramUiTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteTest.cpp
)
